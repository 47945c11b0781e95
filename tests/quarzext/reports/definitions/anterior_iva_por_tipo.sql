-- The documents of one side's VAT book that carry VAT, by type (one type, or every type when
-- none is given), over the periods.
SELECT v.tipo, v.fecha, v.serie, v.numero, v.nit, IIF(v.anulado = 'S', 'ANULADO', v.nombre) AS nombre,
       v.total - v.iva AS base, v.iva, v.total, v.id_documento_contable
FROM v_iva_de_documentos v
WHERE v.idf_empresa = :empresa AND v.libro = IIF(:lado = 'P', 'C', 'V') AND v.iva <> 0
  AND v.orden BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                  AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
  AND (COALESCE(CAST(:documento AS VARCHAR(40)), '') = '' OR v.idf_tipo_de_documento = :documento)
ORDER BY v.tipo, v.fecha, v.serie,
         CHAR_LENGTH(TRIM(LEADING '0' FROM v.numero)), TRIM(LEADING '0' FROM v.numero), v.numero, v.id_documento_contable
