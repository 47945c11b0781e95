-- Documents from small taxpayers between two dates, those whose type is of the tax
-- authority's class FPEQ or whose party (by NIT) is registered in the small-taxpayer regime;
-- only documents of a VAT book, since the cheque that pays such a party is no document of theirs.
SELECT v.fecha, v.tipo, v.serie, v.numero, v.nit, IIF(v.anulado = 'S', 'ANULADO', v.nombre) AS nombre, v.total,
       v.iva, v.id_documento_contable
FROM v_iva_de_documentos v
WHERE v.idf_empresa = :empresa AND v.fecha BETWEEN :fecha_inicio AND :fecha_final AND v.libro <> 'N'
  AND (v.clase_sat = 'FPEQ' OR EXISTS (SELECT 1 FROM clientes_y_proveedores cp WHERE cp.idf_empresa = v.idf_empresa
                                       AND cp.nit = v.nit AND cp.regimen_iva = 'PEQUENO'))
ORDER BY v.fecha, v.tipo, v.serie,
         CHAR_LENGTH(TRIM(LEADING '0' FROM v.numero)), TRIM(LEADING '0' FROM v.numero), v.numero, v.id_documento_contable
