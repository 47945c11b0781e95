-- The documents are sorted on narrow keys (the final one their key), then each is read by its
-- key for its name, description and value.
SELECT s.nit, COALESCE(d.nombre, '') AS nombre, s.orden, s.periodo, s.fecha, s.documento, d.descripcion, d.valor,
       s.id_documento_contable
FROM (SELECT * FROM (
        SELECT COALESCE(o.nit, 'C/F') AS nit, o.orden, o.periodo, o.fecha, o.documento, o.id_documento_contable
        FROM v_documentos_ordenados o
        WHERE o.idf_empresa = :empresa
          AND o.orden BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                          AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
          -- payables read the purchases book, receivables the sales book
          AND o.libro = CASE WHEN CAST(:lado AS CHAR(1)) = 'P' THEN 'C' ELSE 'V' END
        ROWS 2000000000) x
      ORDER BY nit, orden, fecha, documento, id_documento_contable) s
LEFT JOIN documentos_contables d ON d.id_documento_contable = s.id_documento_contable
