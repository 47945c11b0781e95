-- One account and those below it, between two dates, their lines up to the last date, read
-- through the accounts' index and sorted on narrow keys (before the range or in it, date, period, document, line, then
-- the keys), then each joined to its descriptions by its row. The lines before the range only add
-- up the previous balance, which shows first, also when the range has no line.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, cuenta_inicial VARCHAR(40) = :cuenta_inicial,
               fecha_inicio DATE = :fecha_inicio, fecha_final DATE = :fecha_final)
RETURNS (clase_de_fila INTEGER, cuenta_del_reporte VARCHAR(260), orden INTEGER, periodo VARCHAR(100), fecha DATE,
         documento VARCHAR(60), linea INTEGER, cuenta VARCHAR(40), descripcion VARCHAR(500), debe NUMERIC(18,2),
         haber NUMERIC(18,2), monto NUMERIC(18,2), id_documento_contable VARCHAR(40))
AS
DECLARE anterior NUMERIC(18,2) = 0;
DECLARE mostrado SMALLINT = 0;    -- the previous balance is out
DECLARE p SMALLINT;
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
  SELECT cuenta || '  ' || nombre FROM cuentas_contables WHERE idf_empresa = :empresa AND cuenta = :cuenta_inicial
  INTO cuenta_del_reporte;
  FOR WITH RECURSIVE arbol (id_cuenta) AS (
        SELECT c.id_cuenta_contable FROM cuentas_contables c
        WHERE c.idf_empresa = :empresa AND c.cuenta = :cuenta_inicial
        UNION ALL
        SELECT h.id_cuenta_contable FROM cuentas_contables h JOIN arbol a ON h.idf_cuenta_padre = a.id_cuenta)
      SELECT s.p, s.o, pn.nombre, s.f, s.doc, s.l, s.c, s.de, s.ha, s.id_documento,
             COALESCE(dd.descripcion, d.descripcion)
      FROM (SELECT * FROM (
              SELECT IIF(d.fecha < :fecha_inicio, 0, 1) p, pa.ano * 100 + pm.correlativo o, d.fecha f,
                     t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) doc,
                     -- within a day by type, then by number as a number
                     t.nombre_corto tipo, CHAR_LENGTH(TRIM(LEADING '0' FROM COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))))) largo,
                     TRIM(LEADING '0' FROM COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12)))) sin_ceros, COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) num,
                     dd.linea l, cu.cuenta c, dd.debe de, dd.haber ha, d.id_documento_contable id_documento,
                     dd.id_detalle_de_documento id_detalle, dd.RDB$DB_KEY fila_linea, d.RDB$DB_KEY fila_documento
              FROM arbol a
              JOIN cuentas_contables cu ON cu.id_cuenta_contable = a.id_cuenta
              JOIN detalles_de_documentos dd ON dd.idf_empresa = :empresa AND dd.idf_cuenta_contable = a.id_cuenta
              JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable
              JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
              JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
              JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
              WHERE d.estado_del_documento = 'A' AND d.fecha <= :fecha_final
              -- kept apart, so that the sort carries only these columns
              ROWS 2000000000) x
            ORDER BY p, f, o, tipo, largo, sin_ceros, num, l, id_documento, id_detalle) s
      LEFT JOIN detalles_de_documentos dd ON dd.RDB$DB_KEY = s.fila_linea
      LEFT JOIN documentos_contables d ON d.RDB$DB_KEY = s.fila_documento
      LEFT JOIN periodos_mensuales pn ON pn.id_periodo_mensual = d.idf_periodo_mensual
      INTO p, o, per, f, doc, l, c, de, ha, id_doc, descr DO
  BEGIN
    IF (p = 0) THEN
      anterior = anterior + de - ha;
    ELSE
    BEGIN
      IF (mostrado = 0) THEN
      BEGIN
        clase_de_fila = 0; orden = NULL; periodo = NULL; fecha = NULL; documento = NULL; linea = 0; cuenta = NULL;
        descripcion = 'Saldo anterior'; debe = 0; haber = 0; monto = anterior; id_documento_contable = NULL;
        SUSPEND;
        mostrado = 1;
      END
      clase_de_fila = 1; orden = o; periodo = per; fecha = f; documento = doc; linea = l; cuenta = c;
      descripcion = descr; debe = de; haber = ha; monto = de - ha; id_documento_contable = id_doc;
      SUSPEND;
    END
  END
  IF (mostrado = 0) THEN
  BEGIN
    clase_de_fila = 0; orden = NULL; periodo = NULL; fecha = NULL; documento = NULL; linea = 0; cuenta = NULL;
    descripcion = 'Saldo anterior'; debe = 0; haber = 0; monto = anterior; id_documento_contable = NULL;
    SUSPEND;
  END
END
