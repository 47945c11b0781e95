-- The rows of the monthly period in "uno" (its order in "orden", its name in "periodo"), a
-- document after another in the order of their keys. Whether a document moves a bank account
-- is asked once per document, by its key; the counterpart lines of those that do are read
-- once, classed by hash, grouped and sorted on narrow keys only. A document's type, date and
-- number are read once, by its key, before its first row.
  FOR
  -- incluye: cuadratica_de_cada_cuenta.sql
  SELECT x.id_documento, x.id_cuenta_cuadratica, CAST(SUM(x.haber - x.debe) AS NUMERIC(18,2))
      FROM (SELECT d.id_documento_contable id_documento, dd.debe, dd.haber, q.id_cuadratica id_cuenta_cuadratica
            FROM documentos_contables d
            JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
            JOIN cuenta_de_linea q ON q.id_cuenta = dd.idf_cuenta_contable || '' AND q.banco = 0
            WHERE d.idf_periodo_mensual = :uno AND d.idf_empresa = :empresa AND d.estado_del_documento = 'A'
              AND EXISTS (SELECT 1 FROM detalles_de_documentos bl JOIN cuentas_bancarias b
                          ON b.idf_empresa = :empresa AND b.idf_cuenta_contable = bl.idf_cuenta_contable
                          WHERE bl.idf_documento_contable = d.id_documento_contable)
            ROWS 2000000000) x
      GROUP BY x.id_documento, x.id_cuenta_cuadratica
      ORDER BY x.id_documento, x.id_cuenta_cuadratica
      INTO id_documento_contable, codigo, monto DO
  BEGIN
    IF (monto <> 0) THEN
    BEGIN
      IF (id_documento_contable IS DISTINCT FROM actual) THEN
      BEGIN
        actual = id_documento_contable;
        SELECT t.nombre_corto, d.fecha,
               t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12)))
        FROM documentos_contables d
        JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        WHERE d.id_documento_contable = :id_documento_contable
        INTO tipo, fecha, documento;
      END
      cuenta_cuadratica = 'Sin cuenta cuadrática';
      IF (codigo <> '') THEN
        SELECT q.id_cuenta_cuadratica || ' ' || q.nombre FROM cuentas_cuadraticas q
        WHERE q.idf_empresa = :empresa AND q.id_cuenta_cuadratica = :codigo INTO cuenta_cuadratica;
      ingresos = IIF(monto > 0, monto, 0);
      egresos = IIF(monto < 0, -monto, 0);
      neto = monto;
      SUSPEND;
    END
  END
