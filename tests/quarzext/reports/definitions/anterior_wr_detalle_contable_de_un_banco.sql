-- The documents of one bank account between two dates, each with its accounting lines.
-- The documents are sorted on narrow keys (date, period, number, then the key), each then read
-- by its row, then its lines; a voided document stands once, "ANULADO" and with no amount.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa,
               cuentabancaria VARCHAR(40) = :cuentabancaria,
               fecha_inicio DATE = :fecha_inicio,
               fecha_final DATE = :fecha_final)
RETURNS (id_documento_contable VARCHAR(40), encabezado VARCHAR(700), orden INTEGER, fecha DATE, docto VARCHAR(60),
         linea INTEGER, cuenta VARCHAR(40), nombre_cuenta VARCHAR(200), descripcion VARCHAR(500),
         debe NUMERIC(18,2), haber NUMERIC(18,2))
AS
DECLARE fila_documento CHAR(8) CHARACTER SET OCTETS;
DECLARE estado CHAR(1);
DECLARE descripcion_documento VARCHAR(500);
BEGIN
  FOR SELECT s.fila, s.o FROM (
        SELECT d.RDB$DB_KEY fila, d.fecha f, pa.ano * 100 + pm.correlativo o, d.secuencia_mes_fiscal n,
               d.id_documento_contable id_documento
        FROM documentos_contables d
        JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
        JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
        WHERE d.idf_empresa = :empresa
          AND d.idf_cuentabancaria = :cuentabancaria
          AND d.fecha BETWEEN :fecha_inicio AND :fecha_final
        ROWS 2000000000) s
      ORDER BY s.f, s.o, s.n, s.id_documento
      INTO fila_documento, orden DO
  BEGIN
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
          -- The accounting lines of the document :id_documento_contable, each suspended in turn, a line
          -- without a description taking its document's (:descripcion_documento). The including block
          -- declares linea, cuenta, nombre_cuenta, descripcion, debe and haber, and reads :empresa.
          FOR SELECT dd.linea, c.cuenta, c.nombre, COALESCE(dd.descripcion, :descripcion_documento), dd.debe, dd.haber
              FROM detalles_de_documentos dd JOIN cuentas_contables c ON c.id_cuenta_contable = dd.idf_cuenta_contable
              WHERE dd.idf_documento_contable = :id_documento_contable AND dd.idf_empresa = :empresa
              ORDER BY dd.linea, dd.id_detalle_de_documento
              INTO linea, cuenta, nombre_cuenta, descripcion, debe, haber DO
            SUSPEND;
  END
END
