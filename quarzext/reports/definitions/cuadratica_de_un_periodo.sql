-- The rows of the monthly period in "uno" (its order in "orden", its name in "periodo"), a
-- document after another in the order of their keys. The period's lines are read once,
-- grouped per document, bank line or counterpart and quadratic account, and sorted on those
-- narrow keys only; a document's bank lines come before its counterparts, so that whether it
-- moves a bank account is known before its counterparts are listed. Its type, date and number
-- are read once, by its key, when it does.
  FOR
  -- incluye: cuadratica_de_cada_cuenta.sql
  SELECT x.id_documento, x.banco, x.id_cuenta_cuadratica, CAST(SUM(x.haber - x.debe) AS NUMERIC(18,2))
      FROM (SELECT d.id_documento_contable id_documento, dd.debe, dd.haber, q.banco,
                   IIF(q.banco = 1, '', q.id_cuadratica) id_cuenta_cuadratica
            FROM documentos_contables d
            JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
            JOIN cuenta_de_linea q ON q.id_cuenta = dd.idf_cuenta_contable || ''
            WHERE d.idf_periodo_mensual = :uno AND d.idf_empresa = :empresa AND d.estado_del_documento = 'A'
            ROWS 2000000000) x
      GROUP BY x.id_documento, x.banco, x.id_cuenta_cuadratica
      ORDER BY x.id_documento, x.banco DESC, x.id_cuenta_cuadratica
      INTO id_documento_contable, banco, codigo, monto DO
  BEGIN
    IF (id_documento_contable IS DISTINCT FROM actual) THEN
    BEGIN
      actual = id_documento_contable;
      con_banco = banco;
      IF (con_banco = 1) THEN
        SELECT t.nombre_corto, d.fecha,
               t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12)))
        FROM documentos_contables d
        JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        WHERE d.id_documento_contable = :id_documento_contable
        INTO tipo, fecha, documento;
    END
    IF (banco = 0 AND con_banco = 1 AND monto <> 0) THEN
    BEGIN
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
