-- Every company's documents, voided ones included, counted per fiscal year. They are counted
-- per company and period in the order of the documents' index on both, which needs no sort of
-- every document, and the few counts then added up per year.
SELECT e.nombre AS empresa, pa.ano, SUM(x.documentos) AS documentos, SUM(x.anulados) AS anulados, e.id_empresa
FROM (SELECT d.idf_empresa, d.idf_periodo_mensual, COUNT(*) AS documentos, SUM(IIF(d.estado_del_documento = 'N', 1, 0)) AS anulados
      FROM documentos_contables d
      GROUP BY d.idf_empresa, d.idf_periodo_mensual) x
JOIN periodos_mensuales pm ON pm.id_periodo_mensual = x.idf_periodo_mensual
JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
JOIN empresas e ON e.id_empresa = x.idf_empresa
GROUP BY e.nombre, pa.ano, e.id_empresa
ORDER BY e.nombre, pa.ano, e.id_empresa
