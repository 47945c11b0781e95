-- The raw fetch's columns in the ledger's shape: what reading the lines costs through the
-- program's cursor and the report engine, with nothing joined or sorted.
SELECT 1 clase_de_fila, idf_cuenta_contable cuenta, idf_documento_contable nombre_cuenta, linea orden, CAST(NULL AS DATE) fecha,
       id_detalle_de_documento documento, linea, CAST(NULL AS VARCHAR(10)) descripcion, debe, haber, debe monto,
       CAST(NULL AS VARCHAR(10)) id_documento_contable
FROM detalles_de_documentos WHERE idf_empresa = :empresa
