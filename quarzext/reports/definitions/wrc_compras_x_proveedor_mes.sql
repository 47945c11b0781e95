-- Grouped over a narrow projection of the purchases (the sales for the customers' side), each
-- document in quetzales at its rate and with its sign in the VAT book (a credit note takes
-- away), so that a month's column is the book's total; a month's heading is short, so that
-- sixty fit across the page. The documents are grouped by their period's order alone, and each
-- group's heading is found once, from the order. A NIT or name shows without the blanks at its
-- end, which the grouping does not tell apart either.
SELECT g.nit, g.nombre,
       CAST((SELECT SUBSTRING(pm.nombre_corto || ' ' || pa.ano FROM 1 FOR 3)
             FROM periodos_anuales pa
             JOIN periodos_mensuales pm ON pm.idf_periodo_anual = pa.id_periodo_anual AND pm.correlativo = MOD(g.orden, 100)
             WHERE pa.idf_empresa = :empresa AND pa.ano = g.orden / 100) || ' ' || (g.orden / 100) AS VARCHAR(20)) AS periodo,
       g.orden, g.valor
FROM (SELECT x.nit, x.nombre, x.orden, CAST(SUM(x.valor) AS NUMERIC(18,2)) AS valor
      FROM (SELECT TRIM(TRAILING FROM COALESCE(d.nit, 'C/F')) AS nit, TRIM(TRAILING FROM COALESCE(d.nombre, '')) AS nombre,
                   pa.ano * 100 + pm.correlativo AS orden,
                   t.signo_iva * CAST(ROUND(d.valor * d.tasa_de_cambio, 2) AS NUMERIC(18,2)) AS valor
            -- incluye: documentos_activos_de_los_periodos.sql
              AND t.libro = IIF(CAST(:lado AS CHAR(1)) = 'C', 'V', 'C')
            ROWS 2000000000) x
      GROUP BY x.nit, x.nombre, x.orden
      ROWS 2000000000) g
-- one row per supplier's name and NIT and period, so the period's order ends a total order
ORDER BY g.nombre, g.nit, g.orden
