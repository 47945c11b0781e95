-- The small taxpayer's book of each branch, each period's sales, then the period's tax at the
-- fiscal year's small-taxpayer rate (5 % when the year names none) on their sum. The sales are
-- summed as they go out, each period's tax after its last sale. A branch's name at a time (as
-- one sort took them, "Sin sucursal" among them when some sale has no branch), and in each a
-- period at a time, so that the first rows come without reading the rest.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, sucursal VARCHAR(40) = :sucursal,
               periodo_inicio VARCHAR(40) = :periodo_inicio, periodo_final VARCHAR(40) = :periodo_final)
RETURNS (sucursal_nombre VARCHAR(250), orden INTEGER, periodo VARCHAR(200), clase_de_fila INTEGER, fecha DATE,
         tipo VARCHAR(20), serie VARCHAR(20), numero VARCHAR(30), nit VARCHAR(20), nombre VARCHAR(200),
         total NUMERIC(18,2), impuesto NUMERIC(18,2), id_documento_contable VARCHAR(40))
AS
DECLARE desde INTEGER;
DECLARE hasta INTEGER;
DECLARE s VARCHAR(250);
DECLARE o INTEGER;
DECLARE p VARCHAR(200);
DECLARE pm VARCHAR(40);
DECLARE f DATE;
DECLARE ti VARCHAR(20);
DECLARE se VARCHAR(20);
DECLARE nu VARCHAR(30);
DECLARE ni VARCHAR(20);
DECLARE nom VARCHAR(200);
DECLARE t NUMERIC(18,2);
DECLARE id VARCHAR(40);
DECLARE el_grupo VARCHAR(250);    -- the branch and period being summed
DECLARE el_orden INTEGER;
DECLARE el_periodo VARCHAR(200);
DECLARE el_pm VARCHAR(40);
DECLARE suma NUMERIC(18,2);
DECLARE tasa NUMERIC(18,6);
DECLARE rama VARCHAR(250);
DECLARE per VARCHAR(40);
BEGIN
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio INTO desde;
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final INTO hasta;
  FOR SELECT nombre, MIN(id_sucursal) AS id_sucursal
      FROM (SELECT CAST('Sin sucursal' AS VARCHAR(250)) AS nombre, CAST('' AS VARCHAR(40)) AS id_sucursal FROM rdb$database
            UNION ALL
            SELECT b.sucursal || ' ' || b.nombre, b.id_sucursal FROM sucursales b) r
      GROUP BY nombre ORDER BY nombre, id_sucursal
      INTO rama, per DO
  -- sales without a branch are looked for first (the index on the branch holds them)
  IF (rama <> 'Sin sucursal'
      OR EXISTS (SELECT 1 FROM documentos_contables d WHERE d.idf_sucursal IS NULL AND d.idf_empresa = :empresa)
      OR EXISTS (SELECT 1 FROM sucursales b WHERE b.sucursal || ' ' || b.nombre = 'Sin sucursal')) THEN
  FOR SELECT id_periodo_mensual FROM v_periodos_ordenados
      WHERE idf_empresa = :empresa AND orden BETWEEN :desde AND :hasta ORDER BY orden
      INTO per DO
  FOR SELECT COALESCE(b.sucursal || ' ' || b.nombre, 'Sin sucursal'), v.orden, v.periodo, v.idf_periodo_mensual,
             v.fecha, v.tipo, v.serie, v.numero, v.nit, IIF(v.anulado = 'S', 'ANULADO', v.nombre), v.total,
             v.id_documento_contable
      FROM v_iva_de_documentos v LEFT JOIN sucursales b ON b.id_sucursal = v.idf_sucursal
      WHERE v.idf_empresa = :empresa AND v.libro = 'V' AND v.idf_periodo_mensual = :per
        AND COALESCE(b.sucursal || ' ' || b.nombre, 'Sin sucursal') = :rama
        AND (COALESCE(CAST(:sucursal AS VARCHAR(40)), '') = '' OR v.idf_sucursal = :sucursal)
      ORDER BY v.fecha, v.serie, CHAR_LENGTH(TRIM(LEADING '0' FROM v.numero)), TRIM(LEADING '0' FROM v.numero),
               v.numero, v.id_documento_contable
      INTO s, o, p, pm, f, ti, se, nu, ni, nom, t, id DO
  BEGIN
    IF (el_orden IS NOT NULL AND (s IS DISTINCT FROM el_grupo OR o <> el_orden)) THEN
    BEGIN
      sucursal_nombre = el_grupo;
      -- incluye: impuesto_de_pequeno_contribuyente.sql
      SUSPEND;
    END
    IF (el_orden IS NULL OR s IS DISTINCT FROM el_grupo OR o <> el_orden) THEN
    BEGIN
      el_grupo = s; el_orden = o; el_periodo = p; el_pm = pm; suma = 0;
    END
    suma = suma + t;
    sucursal_nombre = s; orden = o; periodo = p; clase_de_fila = 1; fecha = f; tipo = ti; serie = se; numero = nu; nit = ni;
    nombre = nom; total = t; impuesto = 0; id_documento_contable = id;
    SUSPEND;
  END
  IF (el_orden IS NOT NULL) THEN
  BEGIN
    sucursal_nombre = el_grupo;
    -- incluye: impuesto_de_pequeno_contribuyente.sql
    SUSPEND;
  END
END
