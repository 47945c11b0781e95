-- The small taxpayer's book of the whole company, each period's sales, then the period's tax at the
-- fiscal year's small-taxpayer rate (5 % when the year names none) on their sum. A period at a
-- time, its sales read by the period's key and summed as they go out.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa,
               periodo_inicio VARCHAR(40) = :periodo_inicio, periodo_final VARCHAR(40) = :periodo_final)
RETURNS (orden INTEGER, periodo VARCHAR(200), clase_de_fila INTEGER, fecha DATE,
         tipo VARCHAR(20), serie VARCHAR(20), numero VARCHAR(30), nit VARCHAR(20), nombre VARCHAR(200),
         total NUMERIC(18,2), impuesto NUMERIC(18,2), id_documento_contable VARCHAR(40))
AS
DECLARE desde INTEGER;
DECLARE hasta INTEGER;
DECLARE el_orden INTEGER;
DECLARE el_periodo VARCHAR(200);
DECLARE el_pm VARCHAR(40);
DECLARE suma NUMERIC(18,2);
DECLARE tasa NUMERIC(18,6);
BEGIN
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio INTO desde;
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final INTO hasta;
  FOR SELECT o.id_periodo_mensual, o.orden FROM v_periodos_ordenados o
      WHERE o.idf_empresa = :empresa AND o.orden BETWEEN :desde AND :hasta ORDER BY o.orden
      INTO el_pm, el_orden DO
  BEGIN
    suma = NULL;
    FOR SELECT v.periodo, v.fecha, v.tipo, v.serie, v.numero, v.nit, IIF(v.anulado = 'S', 'ANULADO', v.nombre), v.total,
               v.id_documento_contable
        FROM v_iva_de_documentos v
        WHERE v.idf_periodo_mensual = :el_pm AND v.idf_empresa = :empresa AND v.libro = 'V'
        ORDER BY v.fecha, v.serie, CHAR_LENGTH(TRIM(LEADING '0' FROM v.numero)), TRIM(LEADING '0' FROM v.numero),
                 v.numero, v.id_documento_contable
        INTO periodo, fecha, tipo, serie, numero, nit, nombre, total, id_documento_contable DO
    BEGIN
      el_periodo = periodo;
      suma = COALESCE(suma, 0) + total;
      orden = el_orden; clase_de_fila = 1; impuesto = 0;
      SUSPEND;
    END
    IF (suma IS NOT NULL) THEN -- a period without sales has no tax row
    BEGIN
      -- incluye: impuesto_de_pequeno_contribuyente.sql
      SUSPEND;
    END
  END
END
