-- The documents of one side of each party (one NIT, or all when none is given) in national
-- currency, a charge in Cargos, a credit in Abonos, the running balance per party. Sorted on
-- narrow keys, then each document read by its key.
SELECT s.nit, COALESCE(d.nombre, '') AS nombre, s.orden, s.periodo, d.fecha, s.documento, d.descripcion,
       IIF(s.efecto = 'A', s.monto, 0) AS cargos, IIF(s.efecto = 'B', s.monto, 0) AS abonos,
       IIF(s.efecto = 'A', s.monto, -s.monto) AS monto, s.id_documento_contable
FROM (SELECT * FROM (
        SELECT COALESCE(d.nit, 'C/F') AS nit, pa.ano * 100 + pm.correlativo AS orden, pm.nombre_corto || ' ' || pa.ano AS periodo,
               d.fecha, t.nombre_corto || ' ' || COALESCE(d.serie || '-', '') || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12)))
                   AS documento,
               t.efecto_cxx AS efecto, CAST(ROUND(d.valor * d.tasa_de_cambio, 2) AS NUMERIC(18,2)) AS monto, d.id_documento_contable
        FROM documentos_contables d
        JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
        JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
        WHERE d.idf_empresa = :empresa AND d.estado_del_documento = 'A' AND t.lado_cxx = CAST(:lado AS CHAR(1))
          AND (COALESCE(TRIM(CAST(:nit AS VARCHAR(20))), '') = '' OR d.nit = TRIM(CAST(:nit AS VARCHAR(20))))
          AND pa.ano * 100 + pm.correlativo
              BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                  AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
        ROWS 2000000000) x
      ORDER BY nit, orden, fecha, documento, id_documento_contable) s
LEFT JOIN documentos_contables d ON d.id_documento_contable = s.id_documento_contable
