-- The company's posted lines, walked from its periods to their documents and lines. The including
-- statement adds the bounds of its periods (pa.ano * 100 + pm.correlativo) to the WHERE.
-- incluye: periodos_documentos_y_lineas.sql
WHERE pa.idf_empresa = :empresa AND dd.idf_empresa = :empresa AND d.estado_del_documento = 'A'
