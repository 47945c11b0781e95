-- A bank account's reconciliation at the end of the reconciliation period that holds the date
-- (the date itself when none does), the balance of its ledger account then, the deposits and
-- the cheques of the books up to that day that the bank had not cleared by that period, the
-- balance the bank must show, and the statement's own balance and the difference when it is
-- registered. A document nets its lines on the bank's account; the outstanding ones are summed
-- per document, then read by their row.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, cuentabancaria VARCHAR(40) = :cuentabancaria,
               fecha_final DATE = :fecha_final)
RETURNS (seccion VARCHAR(20), fecha DATE, documento VARCHAR(60), nombre VARCHAR(200), concepto VARCHAR(500),
         monto NUMERIC(18,2), suma INTEGER, id_documento_contable VARCHAR(40), aviso VARCHAR(300))
AS
DECLARE id_cuenta VARCHAR(40);
DECLARE id_periodo VARCHAR(40);
DECLARE fin DATE;
DECLARE libros NUMERIC(18,2);
DECLARE en_transito NUMERIC(18,2) = 0;
DECLARE en_circulacion NUMERIC(18,2) = 0;
DECLARE segun_banco NUMERIC(18,2);
DECLARE neto NUMERIC(18,2);
DECLARE fila CHAR(8) CHARACTER SET OCTETS;
BEGIN
  SELECT b.idf_cuenta_contable FROM cuentas_bancarias b
  WHERE b.id_cuentabancaria = :cuentabancaria AND b.idf_empresa = :empresa INTO id_cuenta;
  fin = fecha_final;
  aviso = 'Ningún periodo de conciliación contiene la fecha, la conciliación es a esa fecha';
  SELECT FIRST 1 p.id_periodo_conciliacion, p.fecha_final,
         'Periodo de conciliación ' || p.mes_nombre || ', del ' || LPAD(CAST(EXTRACT(DAY FROM p.fecha_inicio) AS VARCHAR(2)), 2, '0') || '/'
         || LPAD(CAST(EXTRACT(MONTH FROM p.fecha_inicio) AS VARCHAR(2)), 2, '0') || '/' || EXTRACT(YEAR FROM p.fecha_inicio) || ' al '
         || LPAD(CAST(EXTRACT(DAY FROM p.fecha_final) AS VARCHAR(2)), 2, '0') || '/' || LPAD(CAST(EXTRACT(MONTH FROM p.fecha_final) AS VARCHAR(2)), 2, '0') || '/'
         || EXTRACT(YEAR FROM p.fecha_final)
  FROM periodos_conciliacion p
  WHERE p.idf_empresa = :empresa AND :fecha_final BETWEEN p.fecha_inicio AND p.fecha_final
  ORDER BY p.numero, p.id_periodo_conciliacion
  INTO id_periodo, fin, aviso;

  -- The account's lines are read once. The documents the bank had not cleared by the period's
  -- end (never or in a later period), each netted, and the row without a document, the other
  -- lines' sum, which comes first and stands for the books. Their balance is the sum of them all.
  FOR SELECT g.neto, g.fila, g.id_documento_contable, SUM(g.neto) OVER ()
      FROM (SELECT p.id_documento_contable, p.fecha, CAST(SUM(p.monto) AS NUMERIC(18,2)) neto, MAX(p.fila) fila
            FROM pr_lineas_por_conciliar(:empresa, :id_cuenta, :fin) p
            GROUP BY p.id_documento_contable, p.fecha) g
      WHERE g.id_documento_contable IS NULL OR g.neto <> 0
      ORDER BY IIF(g.id_documento_contable IS NULL, 0, 1), IIF(g.neto > 0, 0, 1), g.fecha, g.id_documento_contable
      INTO neto, fila, id_documento_contable, libros DO
  BEGIN
    IF (id_documento_contable IS NULL) THEN
    BEGIN
      seccion = 'LIBROS'; suma = 1; monto = libros;
      concepto = 'Saldo según libros al ' || LPAD(CAST(EXTRACT(DAY FROM fin) AS VARCHAR(2)), 2, '0') || '/' || LPAD(CAST(EXTRACT(MONTH FROM fin) AS VARCHAR(2)), 2, '0')
                 || '/' || EXTRACT(YEAR FROM fin);
      SUSPEND;
      CONTINUE;
    END
    SELECT d.fecha, t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))), d.nombre,
           d.descripcion, d.id_documento_contable
    FROM documentos_contables d
    JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
    WHERE d.RDB$DB_KEY = :fila
    INTO fecha, documento, nombre, concepto, id_documento_contable;
    IF (neto > 0) THEN
    BEGIN
      seccion = 'DEPOSITOS'; monto = neto; en_transito = en_transito + neto;
    END
    ELSE
    BEGIN
      seccion = 'CHEQUES'; monto = -neto; en_circulacion = en_circulacion - neto;
    END
    SUSPEND;
  END

  fecha = NULL; documento = NULL; nombre = NULL; id_documento_contable = NULL;
  seccion = 'BANCO';
  IF (id_periodo IS NOT NULL) THEN
    SELECT s.saldo FROM saldos_segun_banco s
    WHERE s.idf_cuentabancaria = :cuentabancaria AND s.idf_periodo_conciliacion = :id_periodo
    INTO segun_banco;
  IF (segun_banco IS NULL) THEN
  BEGIN
    suma = 0; monto = NULL;
    concepto = 'El saldo del estado de cuenta del banco no está registrado para este periodo';
    SUSPEND;
  END
  ELSE
  BEGIN
    suma = 1; monto = segun_banco; concepto = 'Saldo según el estado de cuenta del banco';
    SUSPEND;
    suma = 0; monto = libros - en_transito + en_circulacion - segun_banco;
    concepto = 'Diferencia sin explicar';
    SUSPEND;
  END
END
