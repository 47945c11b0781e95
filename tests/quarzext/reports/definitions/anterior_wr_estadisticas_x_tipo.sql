-- The company's documents per period and type; the periods in the books' order.
SELECT p.nombre AS periodo, x.tipo, x.tipo AS orden_tipo, x.documentos
FROM (SELECT d.idf_periodo_mensual, t.id_tipo_de_documento, t.nombre_corto AS tipo, COUNT(*) AS documentos
      FROM documentos_contables d
      JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
      WHERE d.idf_empresa = :empresa
      GROUP BY d.idf_periodo_mensual, t.id_tipo_de_documento, t.nombre_corto) x
JOIN v_periodos_ordenados p ON p.id_periodo_mensual = x.idf_periodo_mensual
ORDER BY p.orden, x.id_tipo_de_documento
