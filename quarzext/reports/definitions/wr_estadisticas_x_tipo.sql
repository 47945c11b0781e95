-- The company's documents per period and type; the periods in the books' order. Each period's
-- documents of a type are counted through the two indexes, so that nothing is sorted.
SELECT x.nombre AS periodo, x.tipo, x.tipo AS orden_tipo, x.documentos
FROM (SELECT p.orden, p.nombre, t.id_tipo_de_documento, t.nombre_corto AS tipo,
             (SELECT COUNT(*) FROM documentos_contables d
              WHERE d.idf_periodo_mensual = p.id_periodo_mensual AND d.idf_tipo_de_documento = t.id_tipo_de_documento
                AND d.idf_empresa = :empresa) AS documentos
      FROM v_periodos_ordenados p
      CROSS JOIN tipos_de_documento t
      WHERE p.idf_empresa = :empresa) x
WHERE x.documentos > 0
ORDER BY x.orden, x.id_tipo_de_documento
