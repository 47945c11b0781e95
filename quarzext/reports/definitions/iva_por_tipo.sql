-- The documents of one side's VAT book that carry VAT, by type (one type, or every type when
-- none is given), over the periods. A voided document carries none. Only the amounts shown are
-- worked out per document, each in quetzales at its rate, with its sign in the book (a reversal
-- takes back what it reverses).
SELECT x.tipo, x.fecha, x.serie, x.numero, x.nit, x.nombre, x.total - x.iva AS base, x.iva, x.total,
       x.id_documento_contable
FROM (SELECT t.nombre_corto AS tipo, d.fecha, d.serie, d.numero, d.nit, d.nombre, d.id_documento_contable,
             t.signo_iva * IIF(d.idf_documento_revertido IS NULL, 1, -1) * CAST(ROUND(d.valor * d.tasa_de_cambio, 2) AS NUMERIC(18,2)) AS total,
             t.signo_iva * IIF(d.idf_documento_revertido IS NULL, 1, -1) * CAST(ROUND(d.iva * d.tasa_de_cambio, 2) AS NUMERIC(18,2)) AS iva
      -- incluye: documentos_del_libro_de_iva.sql
        AND t.libro = IIF(:lado = 'P', 'C', 'V') AND d.estado_del_documento = 'A'
        AND (COALESCE(CAST(:documento AS VARCHAR(40)), '') = '' OR t.id_tipo_de_documento = :documento)
      ROWS 2000000000) x
WHERE x.iva <> 0
ORDER BY x.tipo, x.fecha, x.serie,
         CHAR_LENGTH(TRIM(LEADING '0' FROM x.numero)), TRIM(LEADING '0' FROM x.numero), x.numero, x.id_documento_contable
