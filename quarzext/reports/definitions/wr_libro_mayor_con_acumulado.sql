-- One pass over the lines up to the last period. They are sorted on narrow keys (account,
-- period, date, document, line, then the document's and the line's keys, so the order is total
-- and the running balance always prints the same), then each is joined to its descriptions by
-- its row. The lines before the first period only add up the account's previous balance.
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
DECLARE mostrado SMALLINT; -- the account's previous balance is out
DECLARE c VARCHAR(40);
DECLARE id_cuenta VARCHAR(40);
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
  FOR SELECT s.c, s.ic, s.o, s.f, s.doc, s.l, s.de, s.ha, s.id_documento, COALESCE(dd.descripcion, d.descripcion)
      FROM (SELECT * FROM (
              SELECT cu.cuenta c, cu.id_cuenta_contable ic, pa.ano * 100 + pm.correlativo o, d.fecha f,
                     t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) doc,
                     dd.linea l, dd.debe de, dd.haber ha, d.id_documento_contable id_documento,
                     dd.id_detalle_de_documento id_detalle,
                     dd.RDB$DB_KEY fila_linea, d.RDB$DB_KEY fila_documento
              FROM periodos_anuales pa
              JOIN periodos_mensuales pm ON pm.idf_periodo_anual = pa.id_periodo_anual
              JOIN documentos_contables d ON d.idf_periodo_mensual = pm.id_periodo_mensual
              JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
              JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
              JOIN cuentas_contables cu ON cu.id_cuenta_contable = dd.idf_cuenta_contable
              WHERE pa.idf_empresa = :empresa AND dd.idf_empresa = :empresa AND d.estado_del_documento = 'A'
                AND pa.ano * 100 + pm.correlativo <= :hasta
                AND (COALESCE(:cuenta_inicial, '') = '' OR cu.cuenta >= :cuenta_inicial)
                AND (COALESCE(:cuenta_final, '') = '' OR cu.cuenta <= :cuenta_final)
              -- kept apart, so that the sort carries only these columns
              ROWS 2000000000) x
            ORDER BY c, o, f, doc, l, id_documento, id_detalle) s
      LEFT JOIN detalles_de_documentos dd ON dd.RDB$DB_KEY = s.fila_linea
      LEFT JOIN documentos_contables d ON d.RDB$DB_KEY = s.fila_documento
      INTO c, id_cuenta, o, f, doc, l, de, ha, id_doc, descr DO
  BEGIN
    IF (cuenta IS DISTINCT FROM c) THEN
    BEGIN
      -- An account with lines only before the first period still shows its balance.
      IF (mostrado = 0) THEN
      BEGIN
        clase_de_fila = 0; orden = NULL; fecha = NULL; documento = NULL; linea = 0; descripcion = 'Saldo anterior';
        debe = 0; haber = 0; monto = anterior; id_documento_contable = NULL;
        SUSPEND;
      END
      cuenta = c;
      SELECT nombre FROM cuentas_contables WHERE id_cuenta_contable = :id_cuenta INTO nombre_cuenta;
      anterior = 0;
      mostrado = 0;
    END
    IF (o < desde) THEN
      anterior = anterior + de - ha;
    ELSE
    BEGIN
      IF (mostrado = 0) THEN
      BEGIN
        clase_de_fila = 0; orden = NULL; fecha = NULL; documento = NULL; linea = 0; descripcion = 'Saldo anterior';
        debe = 0; haber = 0; monto = anterior; id_documento_contable = NULL;
        SUSPEND;
        mostrado = 1;
      END
      clase_de_fila = 1; orden = o; fecha = f; documento = doc; linea = l; descripcion = descr;
      debe = de; haber = ha; monto = de - ha; id_documento_contable = id_doc;
      SUSPEND;
    END
  END
  IF (mostrado = 0) THEN
  BEGIN
    clase_de_fila = 0; orden = NULL; fecha = NULL; documento = NULL; linea = 0; descripcion = 'Saldo anterior';
    debe = 0; haber = 0; monto = anterior; id_documento_contable = NULL;
    SUSPEND;
  END
END
