-- The sales of each branch added up per day (internal use), in the period's order;
-- a voided document adds nothing, not even to the count; a reversal takes back its original's
-- amounts and is not counted as a document.
-- A branch at a time (those without one first), and in each a calendar month of the documents'
-- dates, so that the first days come without reading the rest.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, periodo_inicio VARCHAR(40) = :periodo_inicio,
               periodo_final VARCHAR(40) = :periodo_final, sucursal VARCHAR(40) = :sucursal)
RETURNS (sucursal_nombre VARCHAR(250), fecha DATE, documentos INTEGER, base NUMERIC(18,2), iva NUMERIC(18,2),
         total NUMERIC(18,2), orden INTEGER)
AS
DECLARE desde INTEGER;
DECLARE hasta INTEGER;
DECLARE mes DATE;
DECLARE rama VARCHAR(40);
BEGIN
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio INTO desde;
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final INTO hasta;
  -- incluye: sucursales_y_meses.sql
    FOR SELECT COALESCE(b.sucursal || ' ' || b.nombre, 'Sin sucursal') AS sucursal_nombre, v.fecha, COUNT(IIF(dc.idf_documento_revertido IS NULL, 1, NULL)) AS documentos, SUM(v.total - v.iva) AS base, SUM(v.iva) AS iva, SUM(v.total) AS total,
             v.orden
      FROM v_iva_de_documentos v
      JOIN documentos_contables dc ON dc.id_documento_contable = v.id_documento_contable
      LEFT JOIN sucursales b ON b.id_sucursal = v.idf_sucursal
      WHERE v.idf_empresa = :empresa AND v.libro = 'V' AND v.anulado = 'N'
        AND v.orden BETWEEN :desde AND :hasta
        AND v.fecha BETWEEN :mes AND DATEADD(-1 DAY TO DATEADD(1 MONTH TO :mes))
        AND v.idf_sucursal IS NOT DISTINCT FROM :rama
        AND (COALESCE(CAST(:sucursal AS VARCHAR(40)), '') = '' OR v.idf_sucursal = :sucursal)
      GROUP BY b.sucursal, b.nombre, v.idf_sucursal, v.fecha, v.orden
      ORDER BY b.sucursal, b.nombre, v.idf_sucursal, v.fecha, v.orden
      INTO sucursal_nombre, fecha, documentos, base, iva, total, orden DO
      SUSPEND;
END
