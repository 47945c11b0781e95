-- The trial balance stated in PUC accounts, every PUC account in the authority's order (those
-- without figures at zero, so that rows line up with its spreadsheet), each with the sum of the
-- accounts with lines that name or inherit it; "Sin cuenta PUC" last when some name none.
-- The range's figures are read as the trial balance reads them, each account's balance before it
-- from the stored closings (pr_saldos_al_inicio), its movements from the periods'
-- sums the database keeps.
SELECT x.orden_puc, x.id_cuenta_puc AS cuenta_puc, x.nombre_puc,
       CAST(SUM(x.anterior) AS NUMERIC(18,2)) AS saldo_anterior, CAST(SUM(x.debe) AS NUMERIC(18,2)) AS debe,
       CAST(SUM(x.haber) AS NUMERIC(18,2)) AS haber, CAST(SUM(x.anterior + x.debe - x.haber) AS NUMERIC(18,2)) AS saldo_final
FROM (SELECT COALESCE(p.orden, 2147483646) AS orden_puc, p.id_cuenta_puc, p.nombre AS nombre_puc,
             CAST(0 AS NUMERIC(18,2)) AS anterior, CAST(0 AS NUMERIC(18,2)) AS debe, CAST(0 AS NUMERIC(18,2)) AS haber
      FROM cuentas_puc p WHERE p.activa = 'S'
      UNION ALL
      SELECT COALESCE(p.orden, IIF(p.id_cuenta_puc IS NULL, 2147483647, 2147483646)),
             COALESCE(p.id_cuenta_puc, ''), COALESCE(p.nombre, 'Sin cuenta PUC'), s.anterior, s.debe, s.haber
      FROM (
            -- incluye: saldos_y_lineas_del_rango.sql
                  ROWS 2000000000) x
            GROUP BY x.cuenta) s
      LEFT JOIN v_cuenta_puc v ON v.id_cuenta_contable = s.idf_cuenta_contable
      LEFT JOIN cuentas_puc p ON p.id_cuenta_puc = v.idf_cuenta_puc) x
GROUP BY x.orden_puc, x.id_cuenta_puc, x.nombre_puc
ORDER BY x.orden_puc, x.id_cuenta_puc
