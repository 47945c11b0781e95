-- The sales of the whole company added up per day (internal use), in the period's order;
-- a voided document adds nothing, not even to the count; a reversal takes back its original's
-- amounts and is not counted as a document.
-- A calendar month of the documents' dates at a time, so that the first days come without
-- reading the rest.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, periodo_inicio VARCHAR(40) = :periodo_inicio,
               periodo_final VARCHAR(40) = :periodo_final)
RETURNS (fecha DATE, documentos INTEGER, base NUMERIC(18,2), iva NUMERIC(18,2), total NUMERIC(18,2), orden INTEGER)
AS
DECLARE desde INTEGER;
DECLARE hasta INTEGER;
DECLARE mes DATE;
BEGIN
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio INTO desde;
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final INTO hasta;
  FOR SELECT mes FROM pr_meses_de_documentos(:empresa, :desde, :hasta) INTO mes DO
    FOR SELECT v.fecha, COUNT(IIF(dc.idf_documento_revertido IS NULL, 1, NULL)) AS documentos, SUM(v.total - v.iva) AS base, SUM(v.iva) AS iva, SUM(v.total) AS total,
             v.orden
      FROM v_iva_de_documentos v
      JOIN documentos_contables dc ON dc.id_documento_contable = v.id_documento_contable
      WHERE v.idf_empresa = :empresa AND v.libro = 'V' AND v.anulado = 'N'
        AND v.orden BETWEEN :desde AND :hasta
        AND v.fecha BETWEEN :mes AND DATEADD(-1 DAY TO DATEADD(1 MONTH TO :mes))
      GROUP BY v.fecha, v.orden
      ORDER BY v.fecha, v.orden
      INTO fecha, documentos, base, iva, total, orden DO
      SUSPEND;
END
