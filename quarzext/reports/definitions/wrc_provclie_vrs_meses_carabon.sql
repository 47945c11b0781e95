-- Charges and credits of one side per party and period, each on its own row, grouped over a
-- narrow projection; a month's heading is short, so that many fit across the page.
SELECT x.nit, x.nombre, k.concepto, CAST(SUBSTRING(x.periodo FROM 1 FOR 3) || ' ' || (x.orden / 100) AS VARCHAR(20)) AS periodo,
       x.orden, CAST(SUM(x.monto) AS NUMERIC(18,2)) AS monto
FROM (SELECT COALESCE(d.nit, 'C/F') AS nit, COALESCE(d.nombre, '') AS nombre, pm.nombre_corto AS periodo,
             pa.ano * 100 + pm.correlativo AS orden, t.efecto_cxx AS efecto,
             CAST(ROUND(d.valor * d.tasa_de_cambio, 2) AS NUMERIC(18,2)) AS monto
      FROM documentos_contables d
      JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
      JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
      JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
      WHERE d.idf_empresa = :empresa AND d.estado_del_documento = 'A' AND t.lado_cxx = CAST(:lado AS CHAR(1))
        AND pa.ano * 100 + pm.correlativo
            BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
      ROWS 2000000000) x
JOIN (SELECT CAST('A' AS CHAR(1)) AS efecto, CAST('Cargos' AS VARCHAR(10)) AS concepto FROM rdb$database
      UNION ALL SELECT 'B', 'Abonos' FROM rdb$database) k ON k.efecto = x.efecto
GROUP BY x.nit, x.nombre, k.concepto, x.periodo, x.orden
-- a party's charges before its credits
ORDER BY x.nombre, x.nit, k.concepto DESC, x.orden
