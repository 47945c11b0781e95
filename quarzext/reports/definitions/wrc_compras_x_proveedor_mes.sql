-- Grouped over a narrow projection of the purchases (the sales for the customers' side); a
-- month's heading is short, so that sixty fit across the page.
SELECT x.nit, x.nombre, CAST(SUBSTRING(x.periodo FROM 1 FOR 3) || ' ' || (x.orden / 100) AS VARCHAR(20)) AS periodo,
       x.orden, CAST(SUM(x.valor) AS NUMERIC(18,2)) AS valor
FROM (SELECT COALESCE(d.nit, 'C/F') AS nit, COALESCE(d.nombre, '') AS nombre, d.periodo, d.orden, d.valor
      FROM v_documentos_ordenados d
      WHERE d.idf_empresa = :empresa AND d.libro = IIF(CAST(:lado AS CHAR(1)) = 'C', 'V', 'C')
        AND d.orden BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                        AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
      ROWS 2000000000) x
GROUP BY x.nit, x.nombre, x.periodo, x.orden
-- one row per supplier's name and NIT and period, so the period's order ends a total order
ORDER BY x.nombre, x.nit, x.orden
