WITH desde (o_desde) AS (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio),
hasta (o_hasta) AS (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
-- a month's heading is short, so that sixty fit across the page
SELECT COALESCE(d.nit, 'C/F') AS nit, COALESCE(d.nombre, '') AS nombre,
       CAST(SUBSTRING(d.periodo FROM 1 FOR 3) || ' ' || (d.orden / 100) AS VARCHAR(20)) AS periodo,
       d.orden,
       CAST(SUM(d.valor) AS NUMERIC(18,2)) AS valor
FROM v_documentos_ordenados d CROSS JOIN desde CROSS JOIN hasta
WHERE d.idf_empresa = :empresa AND d.libro = 'C' AND d.orden BETWEEN desde.o_desde AND hasta.o_hasta
GROUP BY 1, 2, 3, 4
ORDER BY 2, 1, 4
