-- The documents of one supplier or customer (its NIT) between two dates, by type and then date.
-- The documents are sorted on narrow keys (the last one their key), then each is read by its
-- row; a voided one shows "ANULADO" and no amount.
SELECT s.orden, pm.nombre AS periodo, s.fecha, s.tipo, CAST(t.nombre_corto || '  ' || t.nombre AS VARCHAR(300)) AS tipo_de_documento,
       CAST(s.tipo || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) AS VARCHAR(60)) AS documento,
       d.serie, d.nit, d.nombre, CAST(IIF(d.estado_del_documento = 'N', 'ANULADO', d.descripcion) AS VARCHAR(500)) AS descripcion,
       CAST(IIF(d.estado_del_documento = 'N', 0, d.valor) AS NUMERIC(18,2)) AS valor, 1 AS documentos,
       d.id_documento_contable
FROM (SELECT * FROM (
        SELECT pa.ano * 100 + pm.correlativo AS orden, d.fecha, t.nombre_corto AS tipo, d.secuencia_mes_fiscal AS n,
               d.id_documento_contable, d.RDB$DB_KEY AS fila
        FROM documentos_contables d
        JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
        JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
        JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        WHERE d.idf_empresa = :empresa
          AND d.nit = :nit
          AND d.fecha BETWEEN :fecha_inicio AND :fecha_final
        ROWS 2000000000) x
      ORDER BY tipo, fecha, orden, n, id_documento_contable) s
LEFT JOIN documentos_contables d ON d.RDB$DB_KEY = s.fila
LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
LEFT JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
