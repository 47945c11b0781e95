-- The bank account's movements, the lines on its ledger account in the range of periods (a debit
-- is money in, a credit money out), after the balance before the range, which shows first and
-- comes from the stored closings and the periods' sums. The range's first period is read through
-- its documents, so that its rows come without waiting for the rest, unless the account has few
-- of that period's lines; the other periods through the accounts' index. Each part is sorted on
-- narrow keys (period, date, document, line, then the keys), then each row joined to its document
-- by its row. The account's voided documents of the range stand in their place, "ANULADO" and
-- with no amount.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, cuentabancaria VARCHAR(40) = :cuentabancaria,
               periodo_inicio VARCHAR(40) = :periodo_inicio, periodo_final VARCHAR(40) = :periodo_final)
RETURNS (clase_de_fila INTEGER, cuenta_bancaria VARCHAR(300), orden INTEGER, periodo VARCHAR(100), fecha DATE,
         documento VARCHAR(60), nit VARCHAR(20), nombre VARCHAR(200), referencia VARCHAR(60),
         descripcion VARCHAR(500), debe NUMERIC(18,2), haber NUMERIC(18,2), monto NUMERIC(18,2),
         id_documento_contable VARCHAR(40))
AS
DECLARE desde INTEGER;
DECLARE hasta INTEGER;
DECLARE id_cuenta VARCHAR(40);
DECLARE primero VARCHAR(40);      -- the period read through its documents
DECLARE orden_primero INTEGER;    -- the later periods come through the index
DECLARE de_la_cuenta INTEGER;
DECLARE del_periodo INTEGER;
DECLARE o INTEGER;
DECLARE de NUMERIC(18,2);
DECLARE ha NUMERIC(18,2);
DECLARE fila_linea CHAR(8) CHARACTER SET OCTETS;
DECLARE fila_documento CHAR(8) CHARACTER SET OCTETS;
BEGIN
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio INTO desde;
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final INTO hasta;
  SELECT b.idf_cuenta_contable, b.cuentabancaria || '  ' || b.banco || '  ' || b.nombre
  FROM cuentas_bancarias b WHERE b.id_cuentabancaria = :cuentabancaria AND b.idf_empresa = :empresa
  INTO id_cuenta, cuenta_bancaria;
  SELECT s.saldo FROM pr_saldos_al_inicio (:empresa, :desde) s WHERE s.idf_cuenta_contable = :id_cuenta INTO monto;
  clase_de_fila = 0; orden = NULL; periodo = NULL; fecha = NULL; documento = NULL; nit = NULL; nombre = NULL;
  referencia = NULL; descripcion = 'Saldo anterior'; debe = 0; haber = 0; monto = COALESCE(monto, 0);
  id_documento_contable = NULL;
  SUSPEND;

  SELECT FIRST 1 id_periodo_mensual, orden FROM v_periodos_ordenados
  WHERE idf_empresa = :empresa AND orden >= :desde AND orden <= :hasta ORDER BY orden
  INTO primero, orden_primero;
  -- Through the documents a period costs all its lines, worth it only where the account has a
  -- good share of them.
  SELECT SUM(IIF(m.idf_cuenta_contable = :id_cuenta, m.lineas, 0)), SUM(m.lineas)
  FROM pr_movimientos_de_periodos (:empresa, :orden_primero - 1, :orden_primero) m
  INTO de_la_cuenta, del_periodo;
  IF (COALESCE(de_la_cuenta, 0) * 20 < COALESCE(del_periodo, 0)) THEN
  BEGIN
    primero = NULL;
    orden_primero = :desde - 1;
  END
  FOR SELECT a.o, a.de, a.ha, a.fila_linea, a.fila_documento
      FROM (SELECT * FROM (
              SELECT :orden_primero o, d.fecha f, d.secuencia_mes_fiscal n, dd.linea l, dd.debe de, dd.haber ha,
                     d.id_documento_contable id_documento, dd.id_detalle_de_documento id_detalle,
                     CAST(dd.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS) fila_linea,
                     CAST(d.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS) fila_documento
              FROM documentos_contables d
              JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
              WHERE d.idf_empresa = :empresa AND d.idf_periodo_mensual = :primero AND d.estado_del_documento = 'A'
                AND dd.idf_cuenta_contable || '' = :id_cuenta AND dd.idf_empresa || '' = :empresa
              UNION ALL
              SELECT :orden_primero, d.fecha, d.secuencia_mes_fiscal, 0, CAST(0 AS NUMERIC(18,2)), CAST(0 AS NUMERIC(18,2)),
                     d.id_documento_contable, CAST(NULL AS VARCHAR(40)), CAST(NULL AS CHAR(8) CHARACTER SET OCTETS),
                     CAST(d.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS)
              FROM documentos_contables d
              WHERE d.idf_empresa = :empresa AND d.idf_periodo_mensual = :primero AND d.idf_cuentabancaria = :cuentabancaria
                AND d.estado_del_documento = 'N'
              ROWS 2000000000) x
            ORDER BY f, n, l, id_documento, id_detalle) a
      UNION ALL
      SELECT b.o, b.de, b.ha, b.fila_linea, b.fila_documento
      FROM (SELECT * FROM (
              SELECT pa.ano * 100 + pm.correlativo o, d.fecha f, d.secuencia_mes_fiscal n, dd.linea l, dd.debe de, dd.haber ha,
                     d.id_documento_contable id_documento, dd.id_detalle_de_documento id_detalle,
                     CAST(dd.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS) fila_linea,
                     CAST(d.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS) fila_documento
              FROM detalles_de_documentos dd
              -- the key as an expression, so that no plan reads every document of the range first
              JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable || ''
              JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
              JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
              WHERE dd.idf_empresa = :empresa AND dd.idf_cuenta_contable = :id_cuenta AND d.estado_del_documento = 'A'
                AND pa.ano * 100 + pm.correlativo > :orden_primero AND pa.ano * 100 + pm.correlativo <= :hasta
              UNION ALL
              SELECT pa.ano * 100 + pm.correlativo, d.fecha, d.secuencia_mes_fiscal, 0, CAST(0 AS NUMERIC(18,2)),
                     CAST(0 AS NUMERIC(18,2)), d.id_documento_contable, CAST(NULL AS VARCHAR(40)),
                     CAST(NULL AS CHAR(8) CHARACTER SET OCTETS), CAST(d.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS)
              FROM documentos_contables d
              JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
              JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
              WHERE d.idf_empresa = :empresa AND d.idf_cuentabancaria = :cuentabancaria AND d.estado_del_documento = 'N'
                AND pa.ano * 100 + pm.correlativo > :orden_primero AND pa.ano * 100 + pm.correlativo <= :hasta
              -- kept apart, so that the sort carries only these columns
              ROWS 2000000000) x
            ORDER BY o, f, n, l, id_documento, id_detalle) b
      INTO o, de, ha, fila_linea, fila_documento DO
  BEGIN
    -- incluye: fila_de_un_banco.sql
  END
END
