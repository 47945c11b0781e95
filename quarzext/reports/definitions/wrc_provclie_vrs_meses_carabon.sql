-- Charges and credits of one side per party and period, side by side, grouped over a narrow
-- projection; a month's heading is short, so that many fit across the page. A reversal stands in
-- its month on the other side of its original. The documents are grouped by their period's order
-- alone, and each group's heading is found once, from the order. A NIT or name shows without the
-- blanks at its end, which the grouping does not tell apart either.
SELECT g.nit, g.nombre,
       CAST((SELECT SUBSTRING(pm.nombre_corto FROM 1 FOR 3)
             FROM periodos_anuales pa
             JOIN periodos_mensuales pm ON pm.idf_periodo_anual = pa.id_periodo_anual AND pm.correlativo = MOD(g.orden, 100)
             WHERE pa.idf_empresa = :empresa AND pa.ano = g.orden / 100) || ' ' || (g.orden / 100) AS VARCHAR(20)) AS periodo,
       g.orden, g.cargos, g.abonos
FROM (SELECT x.nit, x.nombre, x.orden, CAST(SUM(IIF(x.efecto = 'A', x.monto, 0)) AS NUMERIC(18,2)) AS cargos,
             CAST(SUM(IIF(x.efecto = 'B', x.monto, 0)) AS NUMERIC(18,2)) AS abonos
      FROM (SELECT TRIM(TRAILING FROM COALESCE(d.nit, 'C/F')) AS nit, TRIM(TRAILING FROM COALESCE(d.nombre, '')) AS nombre,
                   pa.ano * 100 + pm.correlativo AS orden,
                   IIF(d.idf_documento_revertido IS NULL, t.efecto_cxx, IIF(t.efecto_cxx = 'A', 'B', 'A')) AS efecto,
                   CAST(ROUND(d.valor * d.tasa_de_cambio, 2) AS NUMERIC(18,2)) AS monto
            -- incluye: documentos_activos_de_los_periodos.sql
              AND t.lado_cxx = CAST(:lado AS CHAR(1)) AND t.efecto_cxx IN ('A', 'B')
            ROWS 2000000000) x
      GROUP BY x.nit, x.nombre, x.orden
      ROWS 2000000000) g
ORDER BY g.nombre, g.nit, g.orden
