-- Fuel invoices between two dates, with the gallons of each kind and the IDP they carry
-- (each kind's gallons by its rate per gallon).
SELECT v.fecha, v.tipo, v.serie, v.numero, v.nit, IIF(v.anulado = 'S', 'ANULADO', v.nombre) AS nombre, v.galoness,
       v.galonesr, v.galonesd, v.galoneso, v.idp, v.combustibles, v.iva, v.total, v.id_documento_contable
-- the company's documents with fuel or gallons alone (a voided one, or one whose fuel is all
-- VAT, then adds nothing here), each then read whole
FROM documentos_contables d
JOIN v_iva_de_documentos v ON v.id_documento_contable = d.id_documento_contable
WHERE IIF(d.combustibles <> 0 OR d.galoness <> 0 OR d.galonesr <> 0 OR d.galonesd <> 0 OR d.galoneso <> 0, d.idf_empresa,
          NULL) = :empresa
  AND d.fecha BETWEEN :fecha_inicio AND :fecha_final
  AND (v.combustibles <> 0 OR v.galoness <> 0 OR v.galonesr <> 0 OR v.galonesd <> 0 OR v.galoneso <> 0)
ORDER BY v.fecha, v.tipo, v.serie,
         CHAR_LENGTH(TRIM(LEADING '0' FROM v.numero)), TRIM(LEADING '0' FROM v.numero), v.numero, v.id_documento_contable
