-- The ledger with each account's lines in the order of their documents' dates. The lines before
-- the first period sort first in each account (they only add up its previous balance), then the
-- range's by date, period, document and line, then the keys, so the order is total.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, periodo_inicio VARCHAR(40) = :periodo_inicio,
               periodo_final VARCHAR(40) = :periodo_final, cuenta_inicial VARCHAR(40) = :cuenta_inicial,
               cuenta_final VARCHAR(40) = :cuenta_final)
RETURNS (clase_de_fila INTEGER, cuenta VARCHAR(40), nombre_cuenta VARCHAR(200), orden INTEGER, fecha DATE,
         documento VARCHAR(60), linea INTEGER, descripcion VARCHAR(500), debe NUMERIC(18,2), haber NUMERIC(18,2),
         monto NUMERIC(18,2), id_documento_contable VARCHAR(40))
AS
DECLARE desde INTEGER;
DECLARE hasta INTEGER;
DECLARE fin INTEGER = 2147483647; -- the period order of an account's closing row
DECLARE anterior NUMERIC(18,2);
DECLARE lineas INTEGER;           -- the account's lines so far
DECLARE mostrado SMALLINT;        -- the account's previous balance is out
DECLARE c VARCHAR(40);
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
  FOR SELECT s.c, s.o, s.f, s.doc, s.l, s.de, s.ha, s.id_documento, COALESCE(dd.descripcion, d.descripcion)
      FROM (SELECT * FROM (
              SELECT cu.cuenta c, IIF(pa.ano * 100 + pm.correlativo < :desde, 0, 1) p,
                     pa.ano * 100 + pm.correlativo o, d.fecha f,
                     t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) doc,
                     -- within a day by type, then by number as a number
                     t.nombre_corto tipo, CHAR_LENGTH(TRIM(LEADING '0' FROM COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))))) largo,
                     TRIM(LEADING '0' FROM COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12)))) sin_ceros, COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) num,
                     dd.linea l, dd.debe de, dd.haber ha, d.id_documento_contable id_documento,
                     dd.id_detalle_de_documento id_detalle,
                     -- the rows' keys, cast as the union's other branch gives them
                     CAST(dd.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS) fila_linea,
                     CAST(d.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS) fila_documento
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
              UNION ALL
              SELECT cu.cuenta, 2, :fin, CAST(NULL AS DATE), CAST(NULL AS VARCHAR(60)),
                     CAST(NULL AS VARCHAR(60)), CAST(NULL AS INTEGER), CAST(NULL AS VARCHAR(60)), CAST(NULL AS VARCHAR(60)),
                     CAST(NULL AS INTEGER),
                     CAST(0 AS NUMERIC(18,2)), CAST(0 AS NUMERIC(18,2)), CAST(NULL AS VARCHAR(40)),
                     CAST(NULL AS VARCHAR(40)), CAST(NULL AS CHAR(8) CHARACTER SET OCTETS),
                     CAST(NULL AS CHAR(8) CHARACTER SET OCTETS)
              FROM cuentas_contables cu
              WHERE cu.idf_empresa = :empresa
                AND (COALESCE(:cuenta_inicial, '') = '' OR cu.cuenta >= :cuenta_inicial)
                AND (COALESCE(:cuenta_final, '') = '' OR cu.cuenta <= :cuenta_final)
              -- kept apart, so that the sort carries only these columns
              ROWS 2000000000) x
            ORDER BY c, p, f, o, tipo, largo, sin_ceros, num, l, id_documento, id_detalle) s
      LEFT JOIN detalles_de_documentos dd ON dd.RDB$DB_KEY = s.fila_linea
      LEFT JOIN documentos_contables d ON d.RDB$DB_KEY = s.fila_documento
      INTO c, o, f, doc, l, de, ha, id_doc, descr DO
  BEGIN
    IF (cuenta IS DISTINCT FROM c) THEN
    BEGIN
      cuenta = c;
      anterior = 0;
      lineas = 0;
      mostrado = 0;
    END
    IF (o >= desde AND mostrado = 0 AND (o < fin OR lineas > 0)) THEN
    BEGIN
      SELECT nombre FROM cuentas_contables WHERE idf_empresa = :empresa AND cuenta = :c INTO nombre_cuenta;
      clase_de_fila = 0; orden = NULL; fecha = NULL; documento = NULL; linea = 0; descripcion = 'Saldo anterior';
      debe = 0; haber = 0; monto = anterior; id_documento_contable = NULL;
      SUSPEND;
      mostrado = 1;
    END
    lineas = lineas + 1;
    IF (o < desde) THEN
      anterior = anterior + de - ha;
    ELSE IF (o < fin) THEN
    BEGIN
      clase_de_fila = 1; orden = o; fecha = f; documento = doc; linea = l; descripcion = descr;
      debe = de; haber = ha; monto = de - ha; id_documento_contable = id_doc;
      SUSPEND;
    END
  END
END
