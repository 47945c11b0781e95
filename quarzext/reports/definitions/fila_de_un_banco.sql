-- One row of a bank account's movements, for the including block's loop over the rows of its
-- documents and lines (fila_documento, fila_linea), with their period's order and amounts (o,
-- de, ha). A voided document shows "ANULADO" and no amount.
SELECT IIF(d.estado_del_documento = 'N', 2, 1), pm.nombre, d.fecha,
       t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))), d.nit, d.nombre,
       TRIM(COALESCE(d.serie || ' ', '') || COALESCE(d.numero, '')),
       IIF(d.estado_del_documento = 'N', 'ANULADO', d.descripcion), d.id_documento_contable
FROM documentos_contables d
JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
WHERE d.RDB$DB_KEY = :fila_documento
INTO clase_de_fila, periodo, fecha, documento, nit, nombre, referencia, descripcion, id_documento_contable;
IF (fila_linea IS NOT NULL) THEN
  SELECT COALESCE(dd.descripcion, :descripcion) FROM detalles_de_documentos dd WHERE dd.RDB$DB_KEY = :fila_linea
  INTO descripcion;
orden = o; debe = de; haber = ha; monto = de - ha;
SUSPEND;
