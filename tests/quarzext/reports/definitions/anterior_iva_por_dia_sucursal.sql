-- The sales book of each branch consolidated per day, document type and series, with the
-- first and last numbers (by value, as iva_por_dia.sql) and how many documents each line
-- stands for; a reversal takes back its original's amounts but is no number nor count of the day.
SELECT COALESCE(b.sucursal || ' ' || b.nombre, 'Sin sucursal') AS sucursal_nombre, v.fecha, v.tipo, v.serie,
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
LEFT JOIN sucursales b ON b.id_sucursal = v.idf_sucursal
WHERE v.idf_empresa = :empresa AND v.libro = 'V'
  AND v.orden BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                  AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
  AND (COALESCE(CAST(:sucursal AS VARCHAR(40)), '') = '' OR v.idf_sucursal = :sucursal)
GROUP BY b.sucursal, b.nombre, v.idf_sucursal, v.fecha, v.tipo, v.serie
ORDER BY b.sucursal, b.nombre, v.idf_sucursal, v.fecha, v.tipo, v.serie, id_primero
