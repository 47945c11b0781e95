-- The VAT book of libro_de_iva.sql one branch after another (documents without a branch last).
SELECT CAST(COALESCE(b.sucursal || ' ' || b.nombre, 'Sin sucursal') AS VARCHAR(130)) AS sucursal, s.orden, s.periodo, d.fecha, s.documento, COALESCE(d.nit, 'C/F') AS nit, COALESCE(d.nombre, '') AS nombre,
       s.signo * d.bienes AS bienes, s.signo * d.servicios AS servicios,
       s.signo * (d.importaciones + d.exportaciones + d.combustibles + d.otros_impuestos) AS otros,
       s.signo * d.iva AS iva, s.signo * d.valor AS valor,
       CAST(ROUND(s.signo * d.valor * COALESCE(s.tasa, 5) / 100, 2) AS NUMERIC(18,2)) AS impuesto,
       s.id_documento_contable
FROM (SELECT * FROM (
        SELECT COALESCE(d.idf_sucursal, '~') AS rama, d.idf_sucursal, pa.ano * 100 + pm.correlativo AS orden, pm.nombre_corto || ' ' || pa.ano AS periodo, d.fecha,
               t.nombre_corto || ' ' || COALESCE(d.serie || '-', '') || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12)))
                   AS documento,
               t.signo_iva AS signo, pa.tasa_pequeno_contribuyente AS tasa, d.id_documento_contable
        FROM documentos_contables d
        JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
        JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
        WHERE d.idf_empresa = :empresa AND d.estado_del_documento = 'A'
          AND t.libro = CASE WHEN CAST(:lado AS CHAR(1)) = 'P' THEN 'C' ELSE 'V' END
          AND pa.ano * 100 + pm.correlativo
              BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                  AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
        ROWS 2000000000) x
      ORDER BY rama, orden, fecha, documento, id_documento_contable) s
LEFT JOIN documentos_contables d ON d.id_documento_contable = s.id_documento_contable
LEFT JOIN sucursales b ON b.id_sucursal = s.idf_sucursal
