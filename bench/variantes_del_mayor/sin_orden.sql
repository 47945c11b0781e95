-- Every ledger column, joined per line by index, in no order: the least the database and the
-- program do for a ledger that prints what the documents and accounts hold.
SELECT 1 clase_de_fila, cu.cuenta, cu.nombre nombre_cuenta, pa.ano * 100 + pm.correlativo orden, d.fecha,
       t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) documento,
       dd.linea, COALESCE(dd.descripcion, d.descripcion) descripcion, dd.debe, dd.haber, dd.debe - dd.haber monto,
       d.id_documento_contable
FROM detalles_de_documentos dd
JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable
JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
JOIN cuentas_contables cu ON cu.id_cuenta_contable = dd.idf_cuenta_contable
WHERE dd.idf_empresa = :empresa AND d.estado_del_documento = 'A'
