-- The company's documents of the periods from periodo_inicio to periodo_final, read by their
-- types (t), each with its period's order (p.orden). A book's types hold a fraction of the
-- documents, and the range's few periods are matched in memory rather than looked up for each
-- document. The caller adds the book (t.libro) and its own conditions after these.
FROM tipos_de_documento t
JOIN documentos_contables d ON d.idf_tipo_de_documento = t.id_tipo_de_documento
JOIN (SELECT o.id_periodo_mensual, o.orden
      FROM v_periodos_ordenados o
      WHERE o.idf_empresa = :empresa
        AND o.orden BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                        AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)) p
  ON p.id_periodo_mensual || '' = d.idf_periodo_mensual || ''
WHERE d.idf_empresa || '' = :empresa
