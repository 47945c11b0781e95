-- Each period's debits and credits per account, added up over a narrow projection of the
-- lines (period, account, amounts); the names are read after, for the few rows it gives.
SELECT s.orden, s.id_periodo_mensual, pm.nombre AS periodo, c.cuenta, c.nombre AS nombre_cuenta, s.debe, s.haber
FROM (SELECT x.o AS orden, x.id_periodo AS id_periodo_mensual, x.id_cuenta,
             CAST(SUM(x.debe) AS NUMERIC(18,2)) AS debe, CAST(SUM(x.haber) AS NUMERIC(18,2)) AS haber
      FROM (SELECT pa.ano * 100 + pm.correlativo AS o, pm.id_periodo_mensual AS id_periodo,
                   dd.idf_cuenta_contable AS id_cuenta, dd.debe, dd.haber
            FROM periodos_anuales pa
            JOIN periodos_mensuales pm ON pm.idf_periodo_anual = pa.id_periodo_anual
            JOIN documentos_contables d ON d.idf_periodo_mensual = pm.id_periodo_mensual
            JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
            WHERE pa.idf_empresa = :empresa AND dd.idf_empresa = :empresa AND d.estado_del_documento = 'A'
              AND pa.ano * 100 + pm.correlativo
                  BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                      AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
            ROWS 2000000000) x
      GROUP BY x.o, x.id_periodo, x.id_cuenta) s
JOIN periodos_mensuales pm ON pm.id_periodo_mensual = s.id_periodo_mensual
JOIN cuentas_contables c ON c.id_cuenta_contable = s.id_cuenta
ORDER BY s.orden, c.cuenta
