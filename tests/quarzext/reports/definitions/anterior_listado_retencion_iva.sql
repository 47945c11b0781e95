-- Sales invoices between two dates on which the customer withheld IVA, with the certificate's number.
SELECT v.fecha, v.tipo, v.serie, v.numero, v.nit, IIF(v.anulado = 'S', 'ANULADO', v.nombre) AS nombre, v.total,
       v.retencion_iva AS retencion, d.constancia_retencion_iva AS constancia, v.id_documento_contable
FROM v_iva_de_documentos v
JOIN documentos_contables d ON d.id_documento_contable = v.id_documento_contable
WHERE v.idf_empresa = :empresa AND v.libro = 'V' AND d.retencion_iva <> 0 AND v.fecha BETWEEN :fecha_inicio AND :fecha_final
ORDER BY v.fecha, v.tipo, v.serie,
         CHAR_LENGTH(TRIM(LEADING '0' FROM v.numero)), TRIM(LEADING '0' FROM v.numero), v.numero, v.id_documento_contable
