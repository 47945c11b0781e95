-- One account and those below it, their lines in the range of periods, after the balance before
-- the range, which shows first and comes from the stored closings and the periods' sums. The
-- range's first period is read through its documents, so that its rows come without waiting for
-- the rest, unless the accounts have few of that period's lines; the other periods through the
-- accounts' index. Each part is sorted on narrow keys (period, date, document, line, then the
-- keys), then each row joined to its descriptions by its row.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, cuenta_inicial VARCHAR(40) = :cuenta_inicial,
               periodo_inicio VARCHAR(40) = :periodo_inicio, periodo_final VARCHAR(40) = :periodo_final)
RETURNS (clase_de_fila INTEGER, cuenta_del_reporte VARCHAR(260), orden INTEGER, periodo VARCHAR(100), fecha DATE,
         documento VARCHAR(60), linea INTEGER, cuenta VARCHAR(40), descripcion VARCHAR(500), debe NUMERIC(18,2),
         haber NUMERIC(18,2), monto NUMERIC(18,2), id_documento_contable VARCHAR(40))
AS
DECLARE desde INTEGER;
DECLARE hasta INTEGER;
DECLARE primero VARCHAR(40);      -- the period read through its documents
DECLARE orden_primero INTEGER;    -- the later periods come through the index
DECLARE de_las_cuentas INTEGER;
DECLARE del_periodo INTEGER;
DECLARE o INTEGER;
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
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio INTO desde;
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final INTO hasta;
  SELECT cuenta || '  ' || nombre FROM cuentas_contables WHERE idf_empresa = :empresa AND cuenta = :cuenta_inicial
  INTO cuenta_del_reporte;
  -- incluye: arbol_de_la_cuenta.sql
  SELECT SUM(s.saldo) FROM pr_saldos_al_inicio (:empresa, :desde) s JOIN arbol a ON a.id_cuenta = s.idf_cuenta_contable
  INTO monto;
  clase_de_fila = 0; orden = NULL; periodo = NULL; fecha = NULL; documento = NULL; linea = 0; cuenta = NULL;
  descripcion = 'Saldo anterior'; debe = 0; haber = 0; monto = COALESCE(monto, 0); id_documento_contable = NULL;
  SUSPEND;

  SELECT FIRST 1 id_periodo_mensual, orden FROM v_periodos_ordenados
  WHERE idf_empresa = :empresa AND orden >= :desde AND orden <= :hasta ORDER BY orden
  INTO primero, orden_primero;
  -- Through the documents a period costs all its lines, worth it only where the accounts have a
  -- good share of them.
  -- incluye: arbol_de_la_cuenta.sql
  SELECT SUM(IIF(a.id_cuenta IS NULL, 0, m.lineas)), SUM(m.lineas)
  FROM pr_movimientos_de_periodos (:empresa, :orden_primero - 1, :orden_primero) m
  LEFT JOIN arbol a ON a.id_cuenta = m.idf_cuenta_contable
  INTO de_las_cuentas, del_periodo;
  IF (COALESCE(de_las_cuentas, 0) * 20 < COALESCE(del_periodo, 0)) THEN
  BEGIN
    primero = NULL;
    orden_primero = :desde - 1;
  END
  FOR
  -- incluye: arbol_de_la_cuenta.sql
      SELECT s.o, pn.nombre, s.f, s.doc, s.l, s.c, s.de, s.ha, s.id_documento, COALESCE(dd.descripcion, d.descripcion)
      FROM (SELECT * FROM (
              SELECT :orden_primero o, d.fecha f,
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
              JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
              WHERE d.idf_empresa = :empresa AND d.idf_periodo_mensual = :primero AND d.estado_del_documento = 'A'
                AND dd.idf_empresa || '' = :empresa
              ROWS 2000000000) x
            ORDER BY f, tipo, largo, sin_ceros, num, l, id_documento, id_detalle) s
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
              WHERE d.estado_del_documento = 'A'
                AND pa.ano * 100 + pm.correlativo > :orden_primero AND pa.ano * 100 + pm.correlativo <= :hasta
              -- kept apart, so that the sort carries only these columns
              ROWS 2000000000) x
            ORDER BY o, f, tipo, largo, sin_ceros, num, l, id_documento, id_detalle) s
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
