-- Each account's rows of the ledger, for the including block that declares its parameters,
-- its columns and por_fecha, which sorts the lines by period, then date (0), or by date, then
-- period (1), the lines before the first period still first (they only add up the previous balance).
DECLARE desde INTEGER;
DECLARE hasta INTEGER;
DECLARE id_cuenta VARCHAR(40);
DECLARE nombre VARCHAR(200);
DECLARE anterior NUMERIC(18,2);
DECLARE base VARCHAR(40);         -- the latest closing whose stored balances hold
DECLARE orden_base INTEGER = -1;
DECLARE guardado SMALLINT;        -- the account has a stored balance there
DECLARE lineas INTEGER;           -- the account's lines so far
DECLARE mostrado SMALLINT;        -- the account's previous balance is out
DECLARE o INTEGER;
DECLARE f DATE;
DECLARE doc VARCHAR(60);
DECLARE l INTEGER;
DECLARE de NUMERIC(18,2);
DECLARE ha NUMERIC(18,2);
DECLARE id_doc VARCHAR(40);
DECLARE descr VARCHAR(500);
BEGIN
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio INTO desde;
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final INTO hasta;
  SELECT FIRST 1 o.id_periodo_mensual, o.orden
  FROM saldos_al_dia s
  JOIN v_periodos_ordenados o ON o.id_periodo_mensual = s.idf_periodo_mensual
  WHERE s.empresa_del_periodo = :empresa AND o.orden < :desde
  ORDER BY o.orden DESC
  INTO base, orden_base;
  FOR SELECT cu.id_cuenta_contable, cu.cuenta, cu.nombre FROM cuentas_contables cu
      WHERE cu.idf_empresa = :empresa
        AND (COALESCE(:cuenta_inicial, '') = '' OR cu.cuenta >= :cuenta_inicial)
        AND (COALESCE(:cuenta_final, '') = '' OR cu.cuenta <= :cuenta_final)
      ORDER BY cu.cuenta
      INTO id_cuenta, cuenta, nombre DO
  BEGIN
    anterior = NULL;
    SELECT saldo FROM saldos_de_cuentas WHERE idf_periodo_mensual = :base AND idf_cuenta_contable = :id_cuenta
    INTO anterior;
    guardado = IIF(anterior IS NULL, 0, 1);
    anterior = COALESCE(anterior, 0);
    lineas = 0;
    mostrado = 0;
    FOR SELECT s.o, s.f, s.doc, s.l, dd.debe, dd.haber, d.id_documento_contable, COALESCE(dd.descripcion, d.descripcion)
        FROM (SELECT * FROM (
                SELECT pa.ano * 100 + pm.correlativo o, d.fecha f,
                       t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) doc,
                       -- within a day by type, then by number as a number
                       t.nombre_corto tipo, CHAR_LENGTH(TRIM(LEADING '0' FROM COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))))) largo,
                       TRIM(LEADING '0' FROM COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12)))) sin_ceros, COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) num,
                       dd.linea l,
                       CAST(d.id_documento_contable AS VARCHAR(40) CHARACTER SET OCTETS) id_documento,
                       CAST(dd.id_detalle_de_documento AS VARCHAR(40) CHARACTER SET OCTETS) id_detalle,
                       CAST(dd.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS) fila_linea,
                       CAST(d.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS) fila_documento
                FROM detalles_de_documentos dd
                JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable
                JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
                JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
                JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
                WHERE dd.idf_cuenta_contable = :id_cuenta AND dd.idf_empresa = :empresa
                  AND d.estado_del_documento = 'A'
                  AND pa.ano * 100 + pm.correlativo > :orden_base AND pa.ano * 100 + pm.correlativo <= :hasta
                -- kept apart, so that the sort carries only these columns
                ROWS 2000000000) x
              ORDER BY IIF(:por_fecha = 1, IIF(o < :desde, 0, 1), o), f, o, tipo, largo, sin_ceros, num, l, id_documento, id_detalle) s
        JOIN detalles_de_documentos dd ON dd.RDB$DB_KEY = s.fila_linea
        JOIN documentos_contables d ON d.RDB$DB_KEY = s.fila_documento
        INTO o, f, doc, l, de, ha, id_doc, descr DO
    BEGIN
      IF (o >= desde AND mostrado = 0) THEN
      BEGIN
        clase_de_fila = 0; nombre_cuenta = nombre; orden = NULL; fecha = NULL; documento = NULL; linea = 0;
        descripcion = 'Saldo anterior'; debe = 0; haber = 0; monto = anterior; id_documento_contable = NULL;
        SUSPEND;
        mostrado = 1;
      END
      lineas = lineas + 1;
      IF (o < desde) THEN
        anterior = anterior + de - ha;
      ELSE
      BEGIN
        clase_de_fila = 1; nombre_cuenta = nombre; orden = o; fecha = f; documento = doc; linea = l; descripcion = descr;
        debe = de; haber = ha; monto = de - ha; id_documento_contable = id_doc;
        SUSPEND;
      END
    END
    IF (mostrado = 0 AND (lineas > 0 OR guardado = 1)) THEN
    BEGIN
      clase_de_fila = 0; nombre_cuenta = nombre; orden = NULL; fecha = NULL; documento = NULL; linea = 0;
      descripcion = 'Saldo anterior'; debe = 0; haber = 0; monto = anterior; id_documento_contable = NULL;
      SUSPEND;
    END
  END
END
