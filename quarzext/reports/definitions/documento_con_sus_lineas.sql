-- Part of a listing of documents, each with its accounting lines (included by the listings
-- that differ only in which documents they take). The including block declares
-- fila_documento, estado and descripcion_documento, returns id_documento_contable, encabezado,
-- fecha, docto, linea, cuenta, nombre_cuenta, descripcion, debe and haber, and reads :empresa.
-- For the document at :fila_documento: its heading, then its lines; a voided document stands
-- once, "ANULADO" and with no amount.
    SELECT d.id_documento_contable, d.fecha, d.estado_del_documento,
           t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))), d.descripcion,
           t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) || '   ' ||
           LPAD(EXTRACT(DAY FROM d.fecha), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM d.fecha), 2, '0') || '/' ||
           EXTRACT(YEAR FROM d.fecha) || COALESCE('   ' || d.nombre, '') ||
           IIF(d.estado_del_documento = 'N', '   ANULADO', COALESCE('   ' || d.descripcion, ''))
    FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
    WHERE d.RDB$DB_KEY = :fila_documento
    INTO id_documento_contable, fecha, estado, docto, descripcion_documento, encabezado;
    IF (estado = 'N') THEN
    BEGIN
      linea = NULL; cuenta = NULL; nombre_cuenta = NULL; descripcion = 'ANULADO'; debe = 0; haber = 0;
      SUSPEND;
    END
    ELSE
      -- incluye: lineas_del_documento.sql
