-- The ledger with each account's lines in the order of their documents' dates, an account at a
-- time. The lines before the first period only add up the account's previous balance, then the
-- range's come by date, period, type, number (as a number) and line, then the keys, so the order
-- is total. Each account's lines are read through the account's index and sorted on narrow keys
-- (a union's rows), then read by their rows, so the first account's rows come before the others
-- are read and no sort holds more than an account.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, periodo_inicio VARCHAR(40) = :periodo_inicio,
               periodo_final VARCHAR(40) = :periodo_final, cuenta_inicial VARCHAR(40) = :cuenta_inicial,
               cuenta_final VARCHAR(40) = :cuenta_final)
RETURNS (clase_de_fila INTEGER, cuenta VARCHAR(40), nombre_cuenta VARCHAR(200), orden INTEGER, fecha DATE,
         documento VARCHAR(60), linea INTEGER, descripcion VARCHAR(500), debe NUMERIC(18,2), haber NUMERIC(18,2),
         monto NUMERIC(18,2), id_documento_contable VARCHAR(40))
AS
DECLARE desde INTEGER;
DECLARE hasta INTEGER;
DECLARE anterior NUMERIC(18,2);
DECLARE lineas INTEGER;           -- the account's lines so far
DECLARE mostrado SMALLINT;        -- the account's previous balance is out
DECLARE id_cuenta VARCHAR(40);
DECLARE nombre VARCHAR(200);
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
  FOR SELECT cu.cuenta, cu.nombre, cu.id_cuenta_contable FROM cuentas_contables cu
      WHERE cu.idf_empresa = :empresa
        AND (COALESCE(:cuenta_inicial, '') = '' OR cu.cuenta >= :cuenta_inicial)
        AND (COALESCE(:cuenta_final, '') = '' OR cu.cuenta <= :cuenta_final)
      ORDER BY cu.cuenta
      INTO cuenta, nombre, id_cuenta DO
  BEGIN
    anterior = 0;
    lineas = 0;
    mostrado = 0;
    FOR SELECT s.o, d.fecha, t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))),
               dd.linea, dd.debe, dd.haber, d.id_documento_contable, COALESCE(dd.descripcion, d.descripcion)
        FROM (SELECT * FROM (
                SELECT IIF(pa.ano * 100 + pm.correlativo < :desde, 0, 1) p, pa.ano * 100 + pm.correlativo o, d.fecha f,
                       -- within a day by type, then by number as a number
                       t.nombre_corto tipo, CHAR_LENGTH(TRIM(LEADING '0' FROM COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))))) largo,
                       TRIM(LEADING '0' FROM COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12)))) sin_ceros,
                       COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) num, dd.linea l,
                       CAST(d.id_documento_contable AS VARCHAR(40) CHARACTER SET OCTETS) id_documento,
                       CAST(dd.id_detalle_de_documento AS VARCHAR(40) CHARACTER SET OCTETS) id_detalle,
                       CAST(dd.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS) fila_linea,
                       CAST(d.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS) fila_documento
                FROM detalles_de_documentos dd
                JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable
                JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
                JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
                JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
                WHERE dd.idf_empresa = :empresa AND dd.idf_cuenta_contable = :id_cuenta AND pa.idf_empresa = :empresa
                  AND d.estado_del_documento = 'A' AND pa.ano * 100 + pm.correlativo <= :hasta
                -- a union's rows hold only its columns: the sort carries these and no more
                UNION ALL
                SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL FROM rdb$database WHERE 1 = 0) x
              ORDER BY x.p, x.f, x.o, x.tipo, x.largo, x.sin_ceros, x.num, x.l, x.id_documento, x.id_detalle) s
        LEFT JOIN detalles_de_documentos dd ON dd.RDB$DB_KEY = s.fila_linea
        LEFT JOIN documentos_contables d ON d.RDB$DB_KEY = s.fila_documento
        LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        INTO o, f, doc, l, de, ha, id_doc, descr DO
    BEGIN
      IF (o >= desde AND mostrado = 0) THEN
      BEGIN
        nombre_cuenta = nombre;
        clase_de_fila = 0; orden = NULL; fecha = NULL; documento = NULL; linea = 0; descripcion = 'Saldo anterior';
        debe = 0; haber = 0; monto = anterior; id_documento_contable = NULL;
        SUSPEND;
        mostrado = 1;
      END
      lineas = lineas + 1;
      IF (o < desde) THEN
        anterior = anterior + de - ha;
      ELSE
      BEGIN
        clase_de_fila = 1; orden = o; fecha = f; documento = doc; linea = l; descripcion = descr;
        debe = de; haber = ha; monto = de - ha; id_documento_contable = id_doc;
        SUSPEND;
      END
    END
    -- an account with lines only before the range still shows its previous balance
    IF (mostrado = 0 AND lineas > 0) THEN
    BEGIN
      nombre_cuenta = nombre;
      clase_de_fila = 0; orden = NULL; fecha = NULL; documento = NULL; linea = 0; descripcion = 'Saldo anterior';
      debe = 0; haber = 0; monto = anterior; id_documento_contable = NULL;
      SUSPEND;
    END
  END
END
