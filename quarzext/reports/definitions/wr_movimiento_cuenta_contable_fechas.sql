-- One account and those below it, between two dates, after the balance before the first date,
-- which shows first. That balance is what the stored closings and the periods' sums give before
-- the first date's month, less the lines of those periods' documents dated on or after the first
-- date, plus the lines of later periods' documents dated before it. The first ten days are
-- read through their documents, so that their rows come without waiting for the rest, unless
-- the accounts have few of that month's lines; the later dates through the accounts' index. Each
-- part is sorted on narrow keys (date, period, document, line, then the keys), then each row
-- joined to its descriptions by its row.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, cuenta_inicial VARCHAR(40) = :cuenta_inicial,
               fecha_inicio DATE = :fecha_inicio, fecha_final DATE = :fecha_final)
RETURNS (clase_de_fila INTEGER, cuenta_del_reporte VARCHAR(260), orden INTEGER, periodo VARCHAR(100), fecha DATE,
         documento VARCHAR(60), linea INTEGER, cuenta VARCHAR(40), descripcion VARCHAR(500), debe NUMERIC(18,2),
         haber NUMERIC(18,2), monto NUMERIC(18,2), id_documento_contable VARCHAR(40))
AS
DECLARE desde INTEGER;            -- the order of the first date's month
DECLARE primer_dia DATE;
DECLARE fin_de_los_primeros DATE; -- the last day read through the documents
DECLARE id_periodo VARCHAR(40);
DECLARE signo SMALLINT;
DECLARE desde_fecha DATE;
DECLARE hasta_fecha DATE;
DECLARE o INTEGER;
DECLARE de_las_cuentas INTEGER;
DECLARE del_periodo INTEGER;
DECLARE f DATE;
DECLARE doc VARCHAR(60);
DECLARE l INTEGER;
DECLARE c VARCHAR(40);
DECLARE de NUMERIC(18,2);
DECLARE ha NUMERIC(18,2);
DECLARE id_doc VARCHAR(40);
DECLARE descr VARCHAR(500);
DECLARE per VARCHAR(100);
BEGIN
  SELECT cuenta || '  ' || nombre FROM cuentas_contables WHERE idf_empresa = :empresa AND cuenta = :cuenta_inicial
  INTO cuenta_del_reporte;
  primer_dia = DATEADD(1 - EXTRACT(DAY FROM :fecha_inicio) DAY TO :fecha_inicio);
  fin_de_los_primeros = MINVALUE(DATEADD(9 DAY TO :fecha_inicio), :fecha_final);
  SELECT MIN(p.orden) FROM v_periodos_ordenados p JOIN periodos_mensuales m ON m.id_periodo_mensual = p.id_periodo_mensual
  WHERE p.idf_empresa = :empresa AND m.mes >= :primer_dia
  INTO desde;
  desde = COALESCE(desde, 999999);

  -- incluye: arbol_de_la_cuenta.sql
  SELECT SUM(s.saldo) FROM pr_saldos_al_inicio (:empresa, :desde) s JOIN arbol a ON a.id_cuenta = s.idf_cuenta_contable
  INTO monto;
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
    -- incluye: arbol_de_la_cuenta.sql
    SELECT SUM(dd.debe - dd.haber)
    FROM documentos_contables d
    JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
    JOIN arbol a ON a.id_cuenta = dd.idf_cuenta_contable || ''
    WHERE d.idf_periodo_mensual = :id_periodo AND d.fecha BETWEEN :desde_fecha AND :hasta_fecha
      AND d.estado_del_documento = 'A' AND dd.idf_empresa || '' = :empresa
    INTO de;
    monto = monto + signo * COALESCE(de, 0);
  END
  clase_de_fila = 0; orden = NULL; periodo = NULL; fecha = NULL; documento = NULL; linea = 0; cuenta = NULL;
  descripcion = 'Saldo anterior'; debe = 0; haber = 0; id_documento_contable = NULL;
  SUSPEND;

  -- Through the documents a month costs all its lines, worth it only where the accounts have a
  -- good share of them.
  -- incluye: arbol_de_la_cuenta.sql
  SELECT SUM(IIF(a.id_cuenta IS NULL, 0, m.lineas)), SUM(m.lineas)
  FROM pr_movimientos_de_periodos (:empresa, :desde - 1, :desde) m
  LEFT JOIN arbol a ON a.id_cuenta = m.idf_cuenta_contable
  INTO de_las_cuentas, del_periodo;
  IF (COALESCE(de_las_cuentas, 0) * 20 < COALESCE(del_periodo, 0)) THEN
    fin_de_los_primeros = DATEADD(-1 DAY TO :fecha_inicio);
  FOR
  -- incluye: arbol_de_la_cuenta.sql
      SELECT s.o, pn.nombre, s.f, s.doc, s.l, s.c, s.de, s.ha, s.id_documento, COALESCE(dd.descripcion, d.descripcion)
      FROM (SELECT * FROM (
              SELECT pa.ano * 100 + pm.correlativo o, d.fecha f,
                     t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) doc,
                     -- within a day by type, then by number as a number
                     t.nombre_corto tipo, CHAR_LENGTH(TRIM(LEADING '0' FROM COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))))) largo,
                     TRIM(LEADING '0' FROM COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12)))) sin_ceros, COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) num,
                     dd.linea l, cu.cuenta c, dd.debe de, dd.haber ha, d.id_documento_contable id_documento,
                     dd.id_detalle_de_documento id_detalle, dd.RDB$DB_KEY fila_linea, d.RDB$DB_KEY fila_documento
              FROM documentos_contables d
              JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
              JOIN arbol a ON a.id_cuenta = dd.idf_cuenta_contable || ''
              JOIN cuentas_contables cu ON cu.id_cuenta_contable = a.id_cuenta
              JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
              JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
              JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
              WHERE d.idf_empresa = :empresa AND d.fecha >= :fecha_inicio AND d.fecha <= :fin_de_los_primeros
                AND d.estado_del_documento = 'A' AND dd.idf_empresa || '' = :empresa
              ROWS 2000000000) x
            ORDER BY f, o, tipo, largo, sin_ceros, num, l, id_documento, id_detalle) s
      LEFT JOIN detalles_de_documentos dd ON dd.RDB$DB_KEY = s.fila_linea
      LEFT JOIN documentos_contables d ON d.RDB$DB_KEY = s.fila_documento
      LEFT JOIN periodos_mensuales pn ON pn.id_periodo_mensual = d.idf_periodo_mensual
      UNION ALL
      SELECT s.o, pn.nombre, s.f, s.doc, s.l, s.c, s.de, s.ha, s.id_documento, COALESCE(dd.descripcion, d.descripcion)
      FROM (SELECT * FROM (
              SELECT pa.ano * 100 + pm.correlativo o, d.fecha f,
                     t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) doc,
                     t.nombre_corto tipo, CHAR_LENGTH(TRIM(LEADING '0' FROM COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))))) largo,
                     TRIM(LEADING '0' FROM COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12)))) sin_ceros, COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) num,
                     dd.linea l, cu.cuenta c, dd.debe de, dd.haber ha, d.id_documento_contable id_documento,
                     dd.id_detalle_de_documento id_detalle, dd.RDB$DB_KEY fila_linea, d.RDB$DB_KEY fila_documento
              FROM arbol a
              JOIN cuentas_contables cu ON cu.id_cuenta_contable = a.id_cuenta
              JOIN detalles_de_documentos dd ON dd.idf_empresa = :empresa AND dd.idf_cuenta_contable = a.id_cuenta
              -- the key as an expression, so that no plan reads every document of the range first
              JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable || ''
              JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
              JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
              JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
              WHERE d.estado_del_documento = 'A' AND d.fecha > :fin_de_los_primeros AND d.fecha >= :fecha_inicio
                AND d.fecha <= :fecha_final
              -- kept apart, so that the sort carries only these columns
              ROWS 2000000000) x
            ORDER BY f, o, tipo, largo, sin_ceros, num, l, id_documento, id_detalle) s
      LEFT JOIN detalles_de_documentos dd ON dd.RDB$DB_KEY = s.fila_linea
      LEFT JOIN documentos_contables d ON d.RDB$DB_KEY = s.fila_documento
      LEFT JOIN periodos_mensuales pn ON pn.id_periodo_mensual = d.idf_periodo_mensual
      INTO o, per, f, doc, l, c, de, ha, id_doc, descr DO
  BEGIN
    clase_de_fila = 1; orden = o; periodo = per; fecha = f; documento = doc; linea = l; cuenta = c;
    descripcion = descr; debe = de; haber = ha; monto = de - ha; id_documento_contable = id_doc;
    SUSPEND;
  END
END
