-- The unordered ledger's columns summed inside the database into one row: the database's
-- own share, with no row crossing into the program.
SELECT 1 clase_de_fila, CAST(COUNT(*) AS VARCHAR(20)) cuenta, CAST(SUM(CHAR_LENGTH(nombre_cuenta) + CHAR_LENGTH(documento) + CHAR_LENGTH(descripcion) + CHAR_LENGTH(id_documento_contable) + CHAR_LENGTH(cuenta)) AS VARCHAR(20)) nombre_cuenta, MAX(orden) orden, MAX(fecha) fecha, CAST(NULL AS VARCHAR(10)) documento, MAX(linea) linea, CAST(NULL AS VARCHAR(10)) descripcion, SUM(debe) debe, SUM(haber) haber, SUM(monto) monto, CAST(NULL AS VARCHAR(10)) id_documento_contable FROM (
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
) x
