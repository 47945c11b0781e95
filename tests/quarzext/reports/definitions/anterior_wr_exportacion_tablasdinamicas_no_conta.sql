SELECT EXTRACT(YEAR FROM d.fecha) AS ano, EXTRACT(MONTH FROM d.fecha) AS mes, pm.nombre AS periodo, d.fecha,
       t.nombre_corto AS tipo, COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) AS numero,
       d.descripcion, o.nombre_corto AS origen, IIF(d.estado_del_documento = 'A', 'Activo', 'Anulado') AS estado,
       CAST(COALESCE((SELECT SUM(dd.debe) FROM detalles_de_documentos dd
                      WHERE dd.idf_documento_contable = d.id_documento_contable), 0) AS NUMERIC(18,2)) AS total
FROM documentos_contables d
JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
LEFT JOIN origenes_de_documentos o ON o.id_origen_de_documento = d.idf_origen_de_documento
WHERE d.idf_empresa = :empresa AND d.fecha BETWEEN :fecha_inicio AND :fecha_final
ORDER BY d.fecha, t.nombre_corto, d.secuencia_mes_fiscal, d.id_documento_contable
