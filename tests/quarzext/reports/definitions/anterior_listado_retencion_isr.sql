-- Sales invoices between two dates on which the customer withheld ISR, with the certificate's number.
SELECT v.fecha, v.tipo, v.serie, v.numero, v.nit, IIF(v.anulado = 'S', 'ANULADO', v.nombre) AS nombre, v.total,
       v.retencion_isr AS retencion, d.constancia_retencion_isr AS constancia, v.id_documento_contable
FROM v_iva_de_documentos v
JOIN documentos_contables d ON d.id_documento_contable = v.id_documento_contable
WHERE v.idf_empresa = :empresa AND v.libro = 'V' AND d.retencion_isr <> 0 AND v.fecha BETWEEN :fecha_inicio AND :fecha_final
ORDER BY v.fecha, v.tipo, v.serie,
         CHAR_LENGTH(TRIM(LEADING '0' FROM v.numero)), TRIM(LEADING '0' FROM v.numero), v.numero, v.id_documento_contable
