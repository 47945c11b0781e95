-- Every account under the PUC account it names or inherits from its nearest ancestor, the PUC
-- accounts in the authority's order; the accounts with none close the list under "Sin cuenta
-- PUC". Each account counts 1, so that every group shows how many it holds.
SELECT COALESCE(p.orden, IIF(p.id_cuenta_puc IS NULL, 2147483647, 2147483646)) AS orden_puc,
       CAST(COALESCE(p.id_cuenta_puc || '  ' || p.nombre, 'Sin cuenta PUC') AS VARCHAR(300)) AS cuenta_puc,
       c.cuenta, c.nombre AS nombre_de_la_cuenta, c.nivel AS nivel_de_la_cuenta,
       CAST(CASE WHEN v.idf_cuenta_puc IS NULL THEN '' WHEN v.heredada = 'S' THEN 'De la cuenta madre'
                 ELSE 'Propia' END AS VARCHAR(40)) AS origen,
       1 AS cuentas, a.primer_periodo AS periodo_desde, a.ultimo_periodo AS periodo_hasta
FROM cuentas_contables c
LEFT JOIN v_cuenta_puc v ON v.id_cuenta_contable = c.id_cuenta_contable
LEFT JOIN cuentas_puc p ON p.id_cuenta_puc = v.idf_cuenta_puc
LEFT JOIN v_ultimo_ano a ON a.idf_empresa = c.idf_empresa
WHERE c.idf_empresa = :empresa
-- a PUC account without an order sorts by its code, before the accounts without one
ORDER BY COALESCE(p.orden, 2147483646), p.id_cuenta_puc NULLS LAST, c.cuenta
