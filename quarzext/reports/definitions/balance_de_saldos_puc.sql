-- The trial balance of the accounts with lines, each under the PUC account it names or inherits,
-- the PUC accounts in the authority's order, "Sin cuenta PUC" last for the accounts with none.
-- The range's figures are read as the trial balance reads them, each account's balance before it
-- from the stored closings (pr_saldos_al_inicio), its movements from the periods'
-- sums the database keeps.
SELECT COALESCE(p.orden, IIF(p.id_cuenta_puc IS NULL, 2147483647, 2147483646)) AS orden_puc,
       CAST(COALESCE(p.id_cuenta_puc, '') AS VARCHAR(20)) AS cuenta_puc,
       CAST(COALESCE(p.nombre, 'Sin cuenta PUC') AS VARCHAR(200)) AS nombre_puc,
       c.cuenta, c.nombre AS nombre_de_la_cuenta,
       CAST(s.anterior AS NUMERIC(18,2)) AS saldo_anterior, CAST(s.debe AS NUMERIC(18,2)) AS debe,
       CAST(s.haber AS NUMERIC(18,2)) AS haber, CAST(s.anterior + s.debe - s.haber AS NUMERIC(18,2)) AS saldo_final,
       c.cuenta AS ultima_cuenta
FROM (
      -- incluye: saldos_y_lineas_del_rango.sql
            ROWS 2000000000) x
      GROUP BY x.cuenta) s
JOIN cuentas_contables c ON c.id_cuenta_contable = s.idf_cuenta_contable
LEFT JOIN v_cuenta_puc v ON v.id_cuenta_contable = c.id_cuenta_contable
LEFT JOIN cuentas_puc p ON p.id_cuenta_puc = v.idf_cuenta_puc
ORDER BY 1, p.id_cuenta_puc NULLS LAST, c.cuenta
