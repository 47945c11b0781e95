-- The bank account's statement between two dates, the lines on its ledger account (a debit is
-- money in, a credit money out), after the balance before the first date, which shows first.
-- That balance is what the stored closings and the periods' sums give before the first date's
-- month, less the lines of those periods' documents dated on or after the first date, plus the
-- lines of later periods' documents dated before it. The first date's month is read through its
-- documents, so that its rows come without waiting for the rest, unless the account has few of
-- that month's lines; the later dates through the accounts' index. Each part is sorted on narrow
-- keys (date, period, document, line, then the keys), then each row joined to its document by
-- its row. The account's voided documents of the range stand in their place, "ANULADO" and with
-- no amount.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, cuentabancaria VARCHAR(40) = :cuentabancaria,
               fecha_inicio DATE = :fecha_inicio, fecha_final DATE = :fecha_final)
RETURNS (clase_de_fila INTEGER, cuenta_bancaria VARCHAR(300), orden INTEGER, periodo VARCHAR(100), fecha DATE,
         documento VARCHAR(60), nit VARCHAR(20), nombre VARCHAR(200), referencia VARCHAR(60),
         descripcion VARCHAR(500), debe NUMERIC(18,2), haber NUMERIC(18,2), monto NUMERIC(18,2),
         id_documento_contable VARCHAR(40))
AS
DECLARE id_cuenta VARCHAR(40);
DECLARE desde INTEGER;            -- the order of the first date's month
DECLARE primer_dia DATE;
DECLARE fin_del_mes DATE;         -- the last day read through the documents
DECLARE id_periodo VARCHAR(40);
DECLARE signo SMALLINT;
DECLARE desde_fecha DATE;
DECLARE hasta_fecha DATE;
DECLARE de_la_cuenta INTEGER;
DECLARE del_periodo INTEGER;
DECLARE o INTEGER;
DECLARE de NUMERIC(18,2);
DECLARE ha NUMERIC(18,2);
DECLARE fila_linea CHAR(8) CHARACTER SET OCTETS;
DECLARE fila_documento CHAR(8) CHARACTER SET OCTETS;
BEGIN
  SELECT b.idf_cuenta_contable, b.cuentabancaria || '  ' || b.banco || '  ' || b.nombre
  FROM cuentas_bancarias b WHERE b.id_cuentabancaria = :cuentabancaria AND b.idf_empresa = :empresa
  INTO id_cuenta, cuenta_bancaria;
  primer_dia = DATEADD(1 - EXTRACT(DAY FROM :fecha_inicio) DAY TO :fecha_inicio);
  fin_del_mes = MINVALUE(DATEADD(-1 DAY TO DATEADD(1 MONTH TO :primer_dia)), :fecha_final);
  SELECT MIN(p.orden) FROM v_periodos_ordenados p JOIN periodos_mensuales m ON m.id_periodo_mensual = p.id_periodo_mensual
  WHERE p.idf_empresa = :empresa AND m.mes >= :primer_dia
  INTO desde;
  desde = COALESCE(desde, 999999);

  SELECT s.saldo FROM pr_saldos_al_inicio (:empresa, :desde) s WHERE s.idf_cuenta_contable = :id_cuenta INTO monto;
  monto = COALESCE(monto, 0);
  -- Documents dated on the other side of the first date than their period stands, found by
  -- the periods' index on their dates. Before the first date's month, what is dated on or after
  -- the first date comes off, from that month on what is dated before it is added.
  FOR SELECT id_periodo_mensual, IIF(orden < :desde, -1, 1) FROM v_periodos_ordenados WHERE idf_empresa = :empresa
      INTO id_periodo, signo DO
  BEGIN
    desde_fecha = IIF(signo < 0, fecha_inicio, DATE '0001-01-01');
    hasta_fecha = IIF(signo < 0, DATE '9999-12-31', DATEADD(-1 DAY TO fecha_inicio));
    de = NULL;
    SELECT SUM(dd.debe - dd.haber)
    FROM documentos_contables d
    JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
    WHERE d.idf_periodo_mensual = :id_periodo AND d.fecha BETWEEN :desde_fecha AND :hasta_fecha
      AND d.estado_del_documento = 'A' AND dd.idf_empresa || '' = :empresa AND dd.idf_cuenta_contable || '' = :id_cuenta
    INTO de;
    monto = monto + signo * COALESCE(de, 0);
  END
  clase_de_fila = 0; orden = NULL; periodo = NULL; fecha = NULL; documento = NULL; nit = NULL; nombre = NULL;
  referencia = NULL; descripcion = 'Saldo anterior'; debe = 0; haber = 0; id_documento_contable = NULL;
  SUSPEND;

  -- Through the documents a month costs all its lines, worth it only where the account has a
  -- good share of them.
  SELECT SUM(IIF(m.idf_cuenta_contable = :id_cuenta, m.lineas, 0)), SUM(m.lineas)
  FROM pr_movimientos_de_periodos (:empresa, :desde - 1, :desde) m
  INTO de_la_cuenta, del_periodo;
  IF (COALESCE(de_la_cuenta, 0) * 20 < COALESCE(del_periodo, 0)) THEN
    fin_del_mes = DATEADD(-1 DAY TO :fecha_inicio);
  FOR SELECT a.o, a.de, a.ha, a.fila_linea, a.fila_documento
      FROM (SELECT * FROM (
              SELECT pa.ano * 100 + pm.correlativo o, d.fecha f, d.secuencia_mes_fiscal n, dd.linea l, dd.debe de,
                     dd.haber ha, d.id_documento_contable id_documento, dd.id_detalle_de_documento id_detalle,
                     CAST(dd.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS) fila_linea,
                     CAST(d.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS) fila_documento
              FROM documentos_contables d
              JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
              JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
              JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
              WHERE d.idf_empresa = :empresa AND d.fecha >= :fecha_inicio AND d.fecha <= :fin_del_mes
                AND d.estado_del_documento = 'A'
                AND dd.idf_cuenta_contable || '' = :id_cuenta AND dd.idf_empresa || '' = :empresa
              UNION ALL
              SELECT pa.ano * 100 + pm.correlativo, d.fecha, d.secuencia_mes_fiscal, 0, CAST(0 AS NUMERIC(18,2)),
                     CAST(0 AS NUMERIC(18,2)), d.id_documento_contable, CAST(NULL AS VARCHAR(40)),
                     CAST(NULL AS CHAR(8) CHARACTER SET OCTETS), CAST(d.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS)
              FROM documentos_contables d
              JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
              JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
              WHERE d.idf_empresa = :empresa AND d.idf_cuentabancaria = :cuentabancaria AND d.estado_del_documento = 'N'
                AND d.fecha >= :fecha_inicio AND d.fecha <= :fin_del_mes
              ROWS 2000000000) x
            ORDER BY f, o, n, l, id_documento, id_detalle) a
      UNION ALL
      SELECT b.o, b.de, b.ha, b.fila_linea, b.fila_documento
      FROM (SELECT * FROM (
              SELECT pa.ano * 100 + pm.correlativo o, d.fecha f, d.secuencia_mes_fiscal n, dd.linea l, dd.debe de,
                     dd.haber ha, d.id_documento_contable id_documento, dd.id_detalle_de_documento id_detalle,
                     CAST(dd.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS) fila_linea,
                     CAST(d.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS) fila_documento
              FROM detalles_de_documentos dd
              -- the key as an expression, so that no plan reads every document of the range first
              JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable || ''
              JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
              JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
              WHERE dd.idf_empresa = :empresa AND dd.idf_cuenta_contable = :id_cuenta AND d.estado_del_documento = 'A'
                AND d.fecha > :fin_del_mes AND d.fecha >= :fecha_inicio AND d.fecha <= :fecha_final
              UNION ALL
              SELECT pa.ano * 100 + pm.correlativo, d.fecha, d.secuencia_mes_fiscal, 0, CAST(0 AS NUMERIC(18,2)),
                     CAST(0 AS NUMERIC(18,2)), d.id_documento_contable, CAST(NULL AS VARCHAR(40)),
                     CAST(NULL AS CHAR(8) CHARACTER SET OCTETS), CAST(d.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS)
              FROM documentos_contables d
              JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
              JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
              WHERE d.idf_empresa = :empresa AND d.idf_cuentabancaria = :cuentabancaria AND d.estado_del_documento = 'N'
                AND d.fecha > :fin_del_mes AND d.fecha >= :fecha_inicio AND d.fecha <= :fecha_final
              -- kept apart, so that the sort carries only these columns
              ROWS 2000000000) x
            ORDER BY f, o, n, l, id_documento, id_detalle) b
      INTO o, de, ha, fila_linea, fila_documento DO
  BEGIN
    -- incluye: fila_de_un_banco.sql
  END
END
