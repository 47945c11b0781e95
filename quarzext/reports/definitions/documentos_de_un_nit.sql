-- The documents of one NIT (nit_pedido) dated from fecha_desde to fecha_hasta in the periods
-- from orden_desde to orden_hasta, by type and then date, for a block that declares those; a
-- type's short name at a time, whatever company a type is of, as one sort took them. Each
-- name's documents are found by their key (the company, the type and the party), sorted on
-- narrow keys (the last one their key), then each is read by its row; a voided one shows
-- "ANULADO" and no amount.
FOR SELECT nombre_corto, MIN(id_tipo_de_documento) AS id_tipo FROM tipos_de_documento
    GROUP BY nombre_corto ORDER BY nombre_corto, id_tipo
    INTO corto, id_tipo DO
  FOR SELECT s.orden, pm.nombre, s.fecha, s.tipo, CAST(t.nombre_corto || '  ' || t.nombre AS VARCHAR(300)),
             CAST(s.tipo || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) AS VARCHAR(60)),
             d.serie, d.nit, d.nombre, CAST(IIF(d.estado_del_documento = 'N', 'ANULADO', d.descripcion) AS VARCHAR(500)),
             CAST(IIF(d.estado_del_documento = 'N', 0, d.valor) AS NUMERIC(18,2)), 1, d.id_documento_contable
      FROM (SELECT * FROM (
              SELECT pa.ano * 100 + pm.correlativo AS orden, d.fecha, t.nombre_corto AS tipo, d.secuencia_mes_fiscal AS n,
                     d.id_documento_contable, d.RDB$DB_KEY AS fila
              -- the company, type and date are only checked, or the engine would also read their
              -- indexes' entries for the whole company at each name (the period is always there)
              FROM tipos_de_documento t
              JOIN documentos_contables d
                ON LPAD(d.idf_empresa, 40) || LPAD(d.idf_tipo_de_documento, 40) || RPAD(COALESCE(d.nit, 'C/F'), 20)
                   = LPAD(:empresa, 40) || LPAD(t.id_tipo_de_documento, 40) || RPAD(:nit_pedido, 20)
              LEFT JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
              LEFT JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
              WHERE t.nombre_corto = :corto AND d.idf_tipo_de_documento || '' = t.id_tipo_de_documento
                AND d.idf_empresa || '' = :empresa
                AND d.nit = :nit_pedido
                AND d.fecha BETWEEN :fecha_desde AND :fecha_hasta
                AND pa.ano * 100 + pm.correlativo BETWEEN :orden_desde AND :orden_hasta
              ROWS 2000000000) x
            ORDER BY tipo, fecha, orden, n, id_documento_contable) s
      LEFT JOIN documentos_contables d ON d.RDB$DB_KEY = s.fila
      LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
      LEFT JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
      INTO orden, periodo, fecha, tipo, tipo_de_documento, documento, serie, nit, nombre, descripcion, valor, documentos,
           id_documento_contable DO
    SUSPEND;
