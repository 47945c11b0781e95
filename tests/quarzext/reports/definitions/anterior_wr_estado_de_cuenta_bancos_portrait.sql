-- The bank account's statement between two dates, the lines on its ledger account up to the
-- last date (a debit is money in, a credit money out), read through the accounts' index and
-- sorted on narrow keys (before the range or in it, date, period, document, line, then the
-- keys), then each joined to its document by its row. The lines before the first date only add
-- up the previous balance, which shows first. The account's voided documents of the range stand
-- in their place, "ANULADO" and with no amount.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, cuentabancaria VARCHAR(40) = :cuentabancaria,
               fecha_inicio DATE = :fecha_inicio, fecha_final DATE = :fecha_final)
RETURNS (clase_de_fila INTEGER, cuenta_bancaria VARCHAR(300), orden INTEGER, periodo VARCHAR(100), fecha DATE,
         documento VARCHAR(60), nit VARCHAR(20), nombre VARCHAR(200), referencia VARCHAR(60),
         descripcion VARCHAR(500), debe NUMERIC(18,2), haber NUMERIC(18,2), monto NUMERIC(18,2),
         id_documento_contable VARCHAR(40))
AS
DECLARE id_cuenta VARCHAR(40);
DECLARE anterior NUMERIC(18,2) = 0;
DECLARE mostrado SMALLINT = 0;    -- the previous balance is out
DECLARE p SMALLINT;
DECLARE o INTEGER;
DECLARE de NUMERIC(18,2);
DECLARE ha NUMERIC(18,2);
DECLARE fila_linea CHAR(8) CHARACTER SET OCTETS;
DECLARE fila_documento CHAR(8) CHARACTER SET OCTETS;
BEGIN
  SELECT b.idf_cuenta_contable, b.cuentabancaria || '  ' || b.banco || '  ' || b.nombre
  FROM cuentas_bancarias b WHERE b.id_cuentabancaria = :cuentabancaria AND b.idf_empresa = :empresa
  INTO id_cuenta, cuenta_bancaria;
  FOR SELECT s.p, s.o, s.de, s.ha, s.fila_linea, s.fila_documento
      FROM (SELECT * FROM (
              SELECT IIF(d.fecha < :fecha_inicio, 0, 1) p, pa.ano * 100 + pm.correlativo o, d.fecha f,
                     d.secuencia_mes_fiscal n, dd.linea l, dd.debe de, dd.haber ha,
                     d.id_documento_contable id_documento,
                     dd.id_detalle_de_documento id_detalle,
                     CAST(dd.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS) fila_linea,
                     CAST(d.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS) fila_documento
              FROM detalles_de_documentos dd
              JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable
              JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
              JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
              WHERE dd.idf_empresa = :empresa AND dd.idf_cuenta_contable = :id_cuenta AND d.estado_del_documento = 'A'
                AND d.fecha <= :fecha_final
              UNION ALL
              SELECT 1, pa.ano * 100 + pm.correlativo, d.fecha, d.secuencia_mes_fiscal, 0, CAST(0 AS NUMERIC(18,2)),
                     CAST(0 AS NUMERIC(18,2)), d.id_documento_contable, CAST(NULL AS VARCHAR(40)),
                     CAST(NULL AS CHAR(8) CHARACTER SET OCTETS), CAST(d.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS)
              FROM documentos_contables d
              JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
              JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
              WHERE d.idf_empresa = :empresa AND d.idf_cuentabancaria = :cuentabancaria AND d.estado_del_documento = 'N'
                AND d.fecha BETWEEN :fecha_inicio AND :fecha_final
              -- kept apart, so that the sort carries only these columns
              ROWS 2000000000) x
            ORDER BY p, f, o, n, l, id_documento, id_detalle) s
      INTO p, o, de, ha, fila_linea, fila_documento DO
  BEGIN
    IF (p = 0) THEN
      anterior = anterior + de - ha;
    ELSE
    BEGIN
      IF (mostrado = 0) THEN
      BEGIN
        clase_de_fila = 0; orden = NULL; periodo = NULL; fecha = NULL; documento = NULL; nit = NULL; nombre = NULL;
        referencia = NULL; descripcion = 'Saldo anterior'; debe = 0; haber = 0; monto = anterior;
        id_documento_contable = NULL;
        SUSPEND;
        mostrado = 1;
      END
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
    END
  END
  IF (mostrado = 0) THEN
  BEGIN
    clase_de_fila = 0; orden = NULL; periodo = NULL; fecha = NULL; documento = NULL; nit = NULL; nombre = NULL;
    referencia = NULL; descripcion = 'Saldo anterior'; debe = 0; haber = 0; monto = anterior;
    id_documento_contable = NULL;
    SUSPEND;
  END
END
