-- The company's posted lines, walked from its periods to their documents and lines. The including
-- statement adds the bounds of its periods (pa.ano * 100 + pm.correlativo) to the WHERE.
FROM periodos_anuales pa
JOIN periodos_mensuales pm ON pm.idf_periodo_anual = pa.id_periodo_anual
JOIN documentos_contables d ON d.idf_periodo_mensual = pm.id_periodo_mensual
JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
WHERE pa.idf_empresa = :empresa AND dd.idf_empresa = :empresa AND d.estado_del_documento = 'A'
