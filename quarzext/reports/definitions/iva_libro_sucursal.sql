-- The VAT book of one side per branch (one branch, or each in turn when none is given), the
-- documents of the book's types in branch, period, date, series and number order (a number by
-- its value, as the ledger orders them), sorted on narrow keys and then read whole; voided ones
-- stand with no amount. A branch at a time (those without one first), and in each a period at a
-- time, so that the first rows come without reading the rest; each period's documents of the
-- book through their types.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, lado VARCHAR(1) = :lado, periodo_inicio VARCHAR(40) = :periodo_inicio,
               periodo_final VARCHAR(40) = :periodo_final, sucursal VARCHAR(40) = :sucursal)
RETURNS (sucursal_nombre VARCHAR(250), orden INTEGER, periodo VARCHAR(200), fecha DATE, tipo VARCHAR(20), serie VARCHAR(20), numero VARCHAR(30),
         nit VARCHAR(20), nombre VARCHAR(200), bienes NUMERIC(18,2), servicios NUMERIC(18,2),
         combustibles NUMERIC(18,2), importaciones NUMERIC(18,2), exentos NUMERIC(18,2), iva NUMERIC(18,2),
         total NUMERIC(18,2), id_documento_contable VARCHAR(40))
AS
DECLARE desde INTEGER;
DECLARE hasta INTEGER;
DECLARE id VARCHAR(40);
DECLARE rama VARCHAR(40);
DECLARE per VARCHAR(40);
BEGIN
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio INTO desde;
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final INTO hasta;
  -- no branch ('') first, then each branch by its key, as one sort took them
  FOR SELECT id_sucursal
      FROM (SELECT CAST('' AS VARCHAR(40)) AS id_sucursal FROM rdb$database
            UNION ALL
            SELECT id_sucursal FROM sucursales) r
      WHERE COALESCE(:sucursal, '') = '' OR r.id_sucursal = :sucursal
      ORDER BY id_sucursal
      INTO rama DO
  -- documents without a branch are looked for first (the index on the branch holds them)
  IF (rama <> '' OR EXISTS (SELECT 1 FROM documentos_contables d WHERE d.idf_sucursal IS NULL AND d.idf_empresa = :empresa)) THEN
  FOR SELECT id_periodo_mensual FROM v_periodos_ordenados
      WHERE idf_empresa = :empresa AND orden BETWEEN :desde AND :hasta ORDER BY orden
      INTO per DO
  FOR SELECT k.id_documento
      FROM (SELECT d.id_documento_contable id_documento, d.fecha f, d.serie s, d.numero n,
                   CHAR_LENGTH(TRIM(LEADING '0' FROM d.numero)) nl, TRIM(LEADING '0' FROM d.numero) nc
            FROM tipos_de_documento t
            JOIN documentos_contables d ON d.idf_tipo_de_documento = t.id_tipo_de_documento
            WHERE t.libro = IIF(:lado = 'P', 'C', 'V') AND d.idf_empresa = :empresa AND d.idf_periodo_mensual = :per
              AND COALESCE(d.idf_sucursal, t.idf_sucursal, '') = :rama
            ROWS 2000000000) k
      ORDER BY k.f, k.s, k.nl, k.nc, k.n, k.id_documento
      INTO id DO
  BEGIN
    SELECT COALESCE(b.sucursal || ' ' || b.nombre, 'Sin sucursal'), v.orden, v.periodo, v.fecha, v.tipo, v.serie, v.numero, v.nit,
           IIF(v.anulado = 'S', 'ANULADO', v.nombre), v.bienes, v.servicios, v.combustibles, v.importaciones,
           v.exentos, v.iva, v.total, v.id_documento_contable
    FROM v_iva_de_documentos v LEFT JOIN sucursales b ON b.id_sucursal = v.idf_sucursal WHERE v.id_documento_contable = :id
    INTO sucursal_nombre, orden, periodo, fecha, tipo, serie, numero, nit, nombre, bienes, servicios, combustibles, importaciones,
         exentos, iva, total, id_documento_contable;
    SUSPEND;
  END
END
