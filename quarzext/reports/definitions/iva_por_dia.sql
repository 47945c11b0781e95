-- The sales book of the whole company consolidated per day, document type and series, with the
-- first and last numbers and how many documents each line stands for.
SELECT v.fecha, v.tipo, v.serie, MIN(v.numero) AS del_numero, MAX(v.numero) AS al_numero, COUNT(*) AS documentos,
       SUM(v.bienes) AS bienes, SUM(v.servicios) AS servicios, SUM(v.combustibles) AS combustibles,
       SUM(v.importaciones) AS importaciones, SUM(v.exentos) AS exentos, SUM(v.iva) AS iva, SUM(v.total) AS total,
       MIN(v.id_documento_contable) AS id_primero
FROM v_iva_de_documentos v 
WHERE v.idf_empresa = :empresa AND v.libro = 'V'
  AND v.orden BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                  AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)

GROUP BY v.fecha, v.tipo, v.serie
ORDER BY v.fecha, v.tipo, v.serie, id_primero
