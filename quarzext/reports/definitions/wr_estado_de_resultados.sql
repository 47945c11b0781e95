-- The result accounts' movements between two periods, the year's closing left out, each account
-- down to the level asked in its section, income as credits, costs and expenses as debits; an
-- account of no type after them, under "Sin clasificar" with its debits less credits, in no total.
-- The range's movements are read from the periods' sums; the accounts with a balance before it
-- (from the stored closings) come in with nothing, so that each one still has its row.
SELECT IIF(r.clasificacion IS NULL, 'SIN_TIPO', DECODE(r.clasificacion, 4, 'INGRESOS', 5, 'COSTOS', 'GASTOS')) AS seccion,
       c.cuenta, TRIM(IIF(r.clasificacion IS NULL AND c.idf_cuenta_padre IS NULL, 'Sin clasificar - ', '') || c.nombre) AS nombre_de_la_cuenta,
       IIF(c.idf_cuenta_padre IS NULL, 1, c.nivel) AS nivel_de_la_cuenta, IIF(c.idf_cuenta_padre IS NULL, 1, 0) AS suma, CAST(r.monto AS NUMERIC(18,2)) AS monto,
       r.ultima_cuenta
FROM (SELECT t.clasificacion, a.id_ancestro, SUM(IIF(t.clasificacion = 4, s.haber - s.debe, s.debe - s.haber)) AS monto,
             MAX(h.cuenta) AS ultima_cuenta
      FROM (SELECT x.cuenta AS idf_cuenta_contable, SUM(x.debe) AS debe, SUM(x.haber) AS haber
            FROM (SELECT i.idf_cuenta_contable AS cuenta, CAST(0 AS NUMERIC(18,2)) AS debe, CAST(0 AS NUMERIC(18,2)) AS haber
                  -- incluye: saldos_antes_del_rango.sql
                  UNION ALL
                  SELECT m.idf_cuenta_contable, m.debe, m.haber
                  -- incluye: movimientos_del_rango.sql
                  -- incluye: movimientos_sin_el_cierre.sql
                  ) x
            GROUP BY x.cuenta) s
      JOIN v_tipo_de_cuenta t ON t.id_cuenta_contable = s.idf_cuenta_contable
      JOIN v_ancestros_de_cuentas a ON a.id_cuenta_contable = s.idf_cuenta_contable
      JOIN cuentas_contables h ON h.id_cuenta_contable = s.idf_cuenta_contable
      WHERE t.clasificacion >= 4 OR t.clasificacion IS NULL
      GROUP BY t.clasificacion, a.id_ancestro) r
JOIN cuentas_contables c ON c.id_cuenta_contable = r.id_ancestro
WHERE c.nivel <= :nivel OR c.idf_cuenta_padre IS NULL
ORDER BY COALESCE(r.clasificacion, 99), c.cuenta
