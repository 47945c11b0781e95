-- The accounting lines of the document :id_documento_contable, each suspended in turn, a line
-- without a description taking its document's (:descripcion_documento). The including block
-- declares linea, cuenta, nombre_cuenta, descripcion, debe and haber, and reads :empresa.
FOR SELECT dd.linea, c.cuenta, c.nombre, COALESCE(dd.descripcion, :descripcion_documento), dd.debe, dd.haber
    FROM detalles_de_documentos dd JOIN cuentas_contables c ON c.id_cuenta_contable = dd.idf_cuenta_contable
    WHERE dd.idf_documento_contable = :id_documento_contable AND dd.idf_empresa = :empresa
    ORDER BY dd.linea, dd.id_detalle_de_documento
    INTO linea, cuenta, nombre_cuenta, descripcion, debe, haber DO
  SUSPEND;
