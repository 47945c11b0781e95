-- The purchase book over the periods added up per supplier in the general VAT regime, the
-- largest first, as the book lists them, a reversed purchase in its month, its reversal taking
-- it back in the reversal's month. A voided purchase counts for nothing.
SELECT cp.nit, cp.nombre, COUNT(*) AS documentos, SUM(v.total - v.iva) AS base, SUM(v.iva) AS iva,
       SUM(v.total) AS total, cp.id_cliente_proveedor
FROM v_iva_de_documentos v
JOIN clientes_y_proveedores cp ON cp.idf_empresa = v.idf_empresa AND cp.nit = v.nit AND cp.regimen_iva = 'GENERAL'
WHERE v.idf_empresa = :empresa AND v.libro = 'C' AND v.anulado = 'N'
  AND v.orden BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                  AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
GROUP BY cp.id_cliente_proveedor, cp.nit, cp.nombre
ORDER BY total DESC, cp.id_cliente_proveedor
