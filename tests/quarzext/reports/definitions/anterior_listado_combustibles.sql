-- Fuel invoices between two dates, with the gallons of each kind and the IDP they carry
-- (each kind's gallons by its rate per gallon).
SELECT v.fecha, v.tipo, v.serie, v.numero, v.nit, IIF(v.anulado = 'S', 'ANULADO', v.nombre) AS nombre, v.galoness,
       v.galonesr, v.galonesd, v.galoneso, v.idp, v.combustibles, v.iva, v.total, v.id_documento_contable
FROM v_iva_de_documentos v
WHERE v.idf_empresa = :empresa AND v.fecha BETWEEN :fecha_inicio AND :fecha_final
  AND (v.combustibles <> 0 OR v.galoness <> 0 OR v.galonesr <> 0 OR v.galonesd <> 0 OR v.galoneso <> 0)
ORDER BY v.fecha, v.tipo, v.serie,
         CHAR_LENGTH(TRIM(LEADING '0' FROM v.numero)), TRIM(LEADING '0' FROM v.numero), v.numero, v.id_documento_contable
