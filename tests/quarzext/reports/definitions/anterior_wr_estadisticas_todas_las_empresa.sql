-- Every company's documents, voided ones included, counted per fiscal year over a narrow projection.
SELECT e.nombre AS empresa, x.ano, x.documentos, x.anulados, e.id_empresa
FROM (SELECT d.idf_empresa, pa.ano, COUNT(*) AS documentos, SUM(IIF(d.estado_del_documento = 'N', 1, 0)) AS anulados
      FROM documentos_contables d
      JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
      JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
      GROUP BY d.idf_empresa, pa.ano) x
JOIN empresas e ON e.id_empresa = x.idf_empresa
ORDER BY e.nombre, x.ano, e.id_empresa
