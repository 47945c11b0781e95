-- The trial balance of the accounts with lines, each under the PUC account it names or inherits,
-- the PUC accounts in the authority's order, "Sin cuenta PUC" last for the accounts with none.
-- The range's figures are read as the trial balance reads them, each account's balance before it
-- from the stored closings (pr_saldos_al_inicio), its lines grouped per account in one walk from
-- the company's periods to their documents and lines.
SELECT COALESCE(p.orden, IIF(p.id_cuenta_puc IS NULL, 2147483647, 2147483646)) AS orden_puc,
       CAST(COALESCE(p.id_cuenta_puc, '') AS VARCHAR(20)) AS cuenta_puc,
       CAST(COALESCE(p.nombre, 'Sin cuenta PUC') AS VARCHAR(200)) AS nombre_puc,
       c.cuenta, c.nombre AS nombre_de_la_cuenta,
       CAST(s.anterior AS NUMERIC(18,2)) AS saldo_anterior, CAST(s.debe AS NUMERIC(18,2)) AS debe,
       CAST(s.haber AS NUMERIC(18,2)) AS haber, CAST(s.anterior + s.debe - s.haber AS NUMERIC(18,2)) AS saldo_final,
       c.cuenta AS ultima_cuenta
FROM (SELECT x.cuenta AS idf_cuenta_contable, SUM(x.anterior) AS anterior, SUM(x.debe) AS debe, SUM(x.haber) AS haber
      FROM (SELECT i.idf_cuenta_contable AS cuenta, i.saldo AS anterior, CAST(0 AS NUMERIC(18,2)) AS debe,
                   CAST(0 AS NUMERIC(18,2)) AS haber
            FROM pr_saldos_al_inicio(:empresa, MINVALUE((SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio),
                                                        (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final) + 1)) i
            UNION ALL
            SELECT dd.idf_cuenta_contable, 0, dd.debe, dd.haber
            FROM periodos_anuales pa
            JOIN periodos_mensuales pm ON pm.idf_periodo_anual = pa.id_periodo_anual
            JOIN documentos_contables d ON d.idf_periodo_mensual = pm.id_periodo_mensual
            JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
            WHERE pa.idf_empresa = :empresa AND dd.idf_empresa = :empresa AND d.estado_del_documento = 'A'
              AND pa.ano * 100 + pm.correlativo
                  BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                      AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
            ROWS 2000000000) x
      GROUP BY x.cuenta) s
JOIN cuentas_contables c ON c.id_cuenta_contable = s.idf_cuenta_contable
LEFT JOIN v_cuenta_puc v ON v.id_cuenta_contable = c.id_cuenta_contable
LEFT JOIN cuentas_puc p ON p.id_cuenta_puc = v.idf_cuenta_puc
ORDER BY 1, p.id_cuenta_puc NULLS LAST, c.cuenta
