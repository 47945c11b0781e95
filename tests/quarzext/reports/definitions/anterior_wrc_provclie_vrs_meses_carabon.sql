-- Charges and credits of one side per party and period, side by side, grouped over a narrow
-- projection; a month's heading is short, so that many fit across the page. A reversal stands in
-- its month on the other side of its original.
SELECT x.nit, x.nombre, CAST(SUBSTRING(x.periodo FROM 1 FOR 3) || ' ' || (x.orden / 100) AS VARCHAR(20)) AS periodo,
       x.orden, CAST(SUM(IIF(x.efecto = 'A', x.monto, 0)) AS NUMERIC(18,2)) AS cargos,
       CAST(SUM(IIF(x.efecto = 'B', x.monto, 0)) AS NUMERIC(18,2)) AS abonos
FROM (SELECT COALESCE(d.nit, 'C/F') AS nit, COALESCE(d.nombre, '') AS nombre, pm.nombre_corto AS periodo,
             pa.ano * 100 + pm.correlativo AS orden,
             IIF(d.idf_documento_revertido IS NULL, t.efecto_cxx, IIF(t.efecto_cxx = 'A', 'B', 'A')) AS efecto,
             CAST(ROUND(d.valor * d.tasa_de_cambio, 2) AS NUMERIC(18,2)) AS monto
      FROM documentos_contables d
      JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
      JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
      JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
      WHERE d.idf_empresa = :empresa AND d.estado_del_documento = 'A' AND t.lado_cxx = CAST(:lado AS CHAR(1))
        AND t.efecto_cxx IN ('A', 'B')
        AND pa.ano * 100 + pm.correlativo
            BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
      ROWS 2000000000) x
GROUP BY x.nit, x.nombre, x.periodo, x.orden
ORDER BY x.nombre, x.nit, x.orden
