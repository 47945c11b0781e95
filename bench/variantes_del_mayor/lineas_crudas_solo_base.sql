-- The raw fetch's columns summed inside the database into one row.
SELECT 1 clase_de_fila, CAST(COUNT(*) AS VARCHAR(20)) cuenta, CAST(SUM(CHAR_LENGTH(cuenta) + CHAR_LENGTH(nombre_cuenta) + CHAR_LENGTH(documento)) AS VARCHAR(20)) nombre_cuenta, MAX(orden) orden, MAX(fecha) fecha, CAST(NULL AS VARCHAR(10)) documento, MAX(linea) linea, CAST(NULL AS VARCHAR(10)) descripcion, SUM(debe) debe, SUM(haber) haber, SUM(monto) monto, CAST(NULL AS VARCHAR(10)) id_documento_contable FROM (
SELECT 1 clase_de_fila, idf_cuenta_contable cuenta, idf_documento_contable nombre_cuenta, linea orden, CAST(NULL AS DATE) fecha,
       id_detalle_de_documento documento, linea, CAST(NULL AS VARCHAR(10)) descripcion, debe, haber, debe monto,
       CAST(NULL AS VARCHAR(10)) id_documento_contable
FROM detalles_de_documentos WHERE idf_empresa = :empresa
) x
