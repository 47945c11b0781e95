-- The documents whose debits and credits differ, from the totals the triggers keep, of the open
-- company or, with none open, of every company.
SELECT e.nombre AS empresa, pm.nombre_corto || ' ' || pa.ano AS periodo, d.fecha,
       t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) AS documento, d.descripcion,
       r.debe, r.haber, r.debe - r.haber AS diferencia, d.id_documento_contable, e.id_empresa
FROM resumenes_de_documentos r
JOIN documentos_contables d ON d.id_documento_contable = r.idf_documento_contable
JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
JOIN empresas e ON e.id_empresa = r.empresa_del_documento
WHERE (CAST(:empresa AS VARCHAR(40)) IS NULL OR r.empresa_del_documento = :empresa) AND r.debe <> r.haber
ORDER BY e.nombre, e.id_empresa, pa.ano, pm.correlativo, d.fecha, d.id_documento_contable
