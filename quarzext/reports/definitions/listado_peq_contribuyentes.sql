-- Documents from small taxpayers between two dates, those whose type is of the tax
-- authority's class FPEQ or whose party (by NIT) is registered in the small-taxpayer regime;
-- only documents of a VAT book, since the cheque that pays such a party is no document of theirs.
-- The documents are found through their type's index and the parties' index of each registered
-- small taxpayer's NIT under each type of a book, not by reading every document of the dates;
-- the conditions are then checked on each as before.
SELECT v.fecha, v.tipo, v.serie, v.numero, v.nit, IIF(v.anulado = 'S', 'ANULADO', v.nombre) AS nombre, v.total,
       v.iva, v.id_documento_contable
FROM (SELECT d.id_documento_contable AS id
      FROM tipos_de_documento t
      JOIN documentos_contables d ON d.idf_tipo_de_documento = t.id_tipo_de_documento
      WHERE t.clase_sat = 'FPEQ' AND d.idf_empresa = :empresa AND d.fecha BETWEEN :fecha_inicio AND :fecha_final
      UNION
      SELECT d.id_documento_contable
      FROM (SELECT LPAD(cp.idf_empresa, 40) || LPAD(t.id_tipo_de_documento, 40) || RPAD(cp.nit, 20) AS llave
            FROM clientes_y_proveedores cp
            CROSS JOIN tipos_de_documento t
            WHERE cp.idf_empresa = :empresa AND cp.regimen_iva = 'PEQUENO' AND t.libro <> 'N'
            ROWS 2000000000) p
      JOIN documentos_contables d
        ON LPAD(d.idf_empresa, 40) || LPAD(d.idf_tipo_de_documento, 40) || RPAD(COALESCE(d.nit, 'C/F'), 20) = p.llave
      WHERE d.fecha BETWEEN :fecha_inicio AND :fecha_final) k
JOIN v_iva_de_documentos v ON v.id_documento_contable = k.id
WHERE v.idf_empresa = :empresa AND v.fecha BETWEEN :fecha_inicio AND :fecha_final AND v.libro <> 'N'
  AND (v.clase_sat = 'FPEQ' OR EXISTS (SELECT 1 FROM clientes_y_proveedores cp WHERE cp.idf_empresa = v.idf_empresa
                                       AND cp.nit = v.nit AND cp.regimen_iva = 'PEQUENO'))
ORDER BY v.fecha, v.tipo, v.serie,
         CHAR_LENGTH(TRIM(LEADING '0' FROM v.numero)), TRIM(LEADING '0' FROM v.numero), v.numero, v.id_documento_contable
