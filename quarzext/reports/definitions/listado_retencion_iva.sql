-- Sales invoices between two dates on which the customer withheld IVA, with the certificate's number.
SELECT v.fecha, v.tipo, v.serie, v.numero, v.nit, IIF(v.anulado = 'S', 'ANULADO', v.nombre) AS nombre, v.total,
       v.retencion_iva AS retencion, d.constancia_retencion_iva AS constancia, v.id_documento_contable
-- the company's documents with the withholding alone, each then read whole
FROM documentos_contables d
JOIN v_iva_de_documentos v ON v.id_documento_contable = d.id_documento_contable
WHERE IIF(d.retencion_iva <> 0, d.idf_empresa, NULL) = :empresa AND d.fecha BETWEEN :fecha_inicio AND :fecha_final
  AND v.libro = 'V'
ORDER BY v.fecha, v.tipo, v.serie,
         CHAR_LENGTH(TRIM(LEADING '0' FROM v.numero)), TRIM(LEADING '0' FROM v.numero), v.numero, v.id_documento_contable
