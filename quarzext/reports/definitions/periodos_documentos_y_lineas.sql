-- The walk from the periods to their documents and lines, as pa, pm, d and dd; the including
-- statement gives the WHERE.
FROM periodos_anuales pa
JOIN periodos_mensuales pm ON pm.idf_periodo_anual = pa.id_periodo_anual
JOIN documentos_contables d ON d.idf_periodo_mensual = pm.id_periodo_mensual
JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
