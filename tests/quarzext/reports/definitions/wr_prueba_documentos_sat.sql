-- The file's documents, each marked by whether the open company's books hold it.
SELECT s.serie, s.numero, s.nit, s.fecha, s.monto,
       IIF(EXISTS (SELECT 1 FROM documentos_contables d WHERE d.idf_empresa = :empresa AND d.nit = s.nit
                   AND d.numero = s.numero), 'Sí', 'No') AS en_libros
FROM documentos_sat s
ORDER BY s.fecha, s.serie, s.numero, s.nit
