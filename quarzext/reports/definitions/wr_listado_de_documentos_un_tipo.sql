-- The documents of one type between two dates, in date order.
-- The documents are sorted on narrow keys (the last one their key), then each is read by its
-- row; a voided one shows "ANULADO" and no amount. Those of the first date's month are sorted
-- apart, so that their rows come without waiting for the rest.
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
          AND d.idf_tipo_de_documento = :documento
          AND d.fecha >= :fecha_inicio
          AND d.fecha <= MINVALUE(DATEADD(-1 DAY TO DATEADD(1 MONTH TO DATEADD(1 - EXTRACT(DAY FROM CAST(:fecha_inicio AS DATE))
                                                                  DAY TO CAST(:fecha_inicio AS DATE)))),
                                  CAST(:fecha_final AS DATE))
        ROWS 2000000000) x
      ORDER BY fecha, orden, n, id_documento_contable) s
LEFT JOIN documentos_contables d ON d.RDB$DB_KEY = s.fila
LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
LEFT JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
UNION ALL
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
          AND d.idf_tipo_de_documento = :documento
          AND d.fecha > DATEADD(-1 DAY TO DATEADD(1 MONTH TO DATEADD(1 - EXTRACT(DAY FROM CAST(:fecha_inicio AS DATE))
                                                                  DAY TO CAST(:fecha_inicio AS DATE))))
          AND d.fecha <= :fecha_final
        ROWS 2000000000) x
      ORDER BY fecha, orden, n, id_documento_contable) s
LEFT JOIN documentos_contables d ON d.RDB$DB_KEY = s.fila
LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
LEFT JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
