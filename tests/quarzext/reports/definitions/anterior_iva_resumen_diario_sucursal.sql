-- The sales of each branch added up per day (internal use), in the period's order;
-- a voided document adds nothing, not even to the count; a reversal takes back its original's
-- amounts and is not counted as a document.
SELECT COALESCE(b.sucursal || ' ' || b.nombre, 'Sin sucursal') AS sucursal_nombre, v.fecha, COUNT(IIF(dc.idf_documento_revertido IS NULL, 1, NULL)) AS documentos, SUM(v.total - v.iva) AS base, SUM(v.iva) AS iva, SUM(v.total) AS total,
       v.orden
FROM v_iva_de_documentos v
JOIN documentos_contables dc ON dc.id_documento_contable = v.id_documento_contable
LEFT JOIN sucursales b ON b.id_sucursal = v.idf_sucursal
WHERE v.idf_empresa = :empresa AND v.libro = 'V' AND v.anulado = 'N'
  AND v.orden BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                  AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
  AND (COALESCE(CAST(:sucursal AS VARCHAR(40)), '') = '' OR v.idf_sucursal = :sucursal)
GROUP BY b.sucursal, b.nombre, v.idf_sucursal, v.fecha, v.orden
ORDER BY b.sucursal, b.nombre, v.idf_sucursal, v.fecha, v.orden
