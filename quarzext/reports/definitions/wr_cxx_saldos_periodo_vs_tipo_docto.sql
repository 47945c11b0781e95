-- The charges of the periods still open at the end of the last one, per party, period and
-- type of charge, in quetzales at each charge's rate.
SELECT s.nit, COALESCE(d.nombre, '') AS nombre, po.nombre AS periodo, t.nombre_corto AS tipo, s.saldo
FROM (SELECT * FROM (
        SELECT x.nit, x.orden, x.idf_periodo_mensual, x.id_tipo_de_documento, x.saldo,
               MAX(x.ultimo) OVER (PARTITION BY x.nit) AS id_documento_contable
        FROM (SELECT COALESCE(p.nit, 'C/F') AS nit, o.orden, o.id_periodo_mensual AS idf_periodo_mensual,
                     p.idf_tipo_de_documento AS id_tipo_de_documento, CAST(SUM(ROUND(p.saldo * COALESCE(p.tasa, 1), 2)) AS NUMERIC(18,2)) AS saldo,
                     MAX(p.id_documento_base) AS ultimo
              FROM pr_saldos_cxx(:empresa, CAST(:lado AS CHAR(1)),
                                 (SELECT DATEADD(-1 DAY TO DATEADD(1 MONTH TO m.mes)) FROM periodos_mensuales m
                                  WHERE m.id_periodo_mensual = :periodo_final)) p
              JOIN documentos_contables c ON c.id_documento_contable = p.id_documento_base
              JOIN v_periodos_ordenados o ON o.id_periodo_mensual = c.idf_periodo_mensual
              WHERE o.orden BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                                AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
              GROUP BY 1, 2, 3, 4) x
        ROWS 2000000000) y
      ORDER BY nit, orden, id_tipo_de_documento) s
LEFT JOIN documentos_contables d ON d.id_documento_contable = s.id_documento_contable
LEFT JOIN v_periodos_ordenados po ON po.id_periodo_mensual = s.idf_periodo_mensual
LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = s.id_tipo_de_documento
