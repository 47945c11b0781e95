-- The sales book of the whole company consolidated per day, document type and series, with the
-- first and last numbers and how many documents each line stands for. The first and last are
-- by value, as the ledger orders numbers, by length without leading zeros, then by text (the
-- number without its leading zeros, right-aligned in 30 characters, keys the number itself).
-- A reversal (numbered "R-" and its original's number) takes back its original's amounts but
-- is neither a first nor a last number of the day, nor counted as a document.
SELECT v.fecha, v.tipo, v.serie,
       CAST(SUBSTRING(MIN(IIF(dc.idf_documento_revertido IS NULL, LPAD(TRIM(LEADING '0' FROM v.numero), 30) || v.numero, NULL))
                      FROM 31) AS VARCHAR(30)) AS del_numero,
       CAST(SUBSTRING(MAX(IIF(dc.idf_documento_revertido IS NULL, LPAD(TRIM(LEADING '0' FROM v.numero), 30) || v.numero, NULL))
                      FROM 31) AS VARCHAR(30)) AS al_numero,
       COUNT(IIF(dc.idf_documento_revertido IS NULL, 1, NULL)) AS documentos,
       SUM(v.bienes) AS bienes, SUM(v.servicios) AS servicios, SUM(v.combustibles) AS combustibles,
       SUM(v.importaciones) AS importaciones, SUM(v.exentos) AS exentos, SUM(v.iva) AS iva, SUM(v.total) AS total,
       MIN(v.id_documento_contable) AS id_primero
FROM v_iva_de_documentos v
JOIN documentos_contables dc ON dc.id_documento_contable = v.id_documento_contable
WHERE v.idf_empresa = :empresa AND v.libro = 'V'
  AND v.orden BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                  AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)

GROUP BY v.fecha, v.tipo, v.serie
ORDER BY v.fecha, v.tipo, v.serie, id_primero
