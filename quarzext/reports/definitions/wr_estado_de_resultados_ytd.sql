-- The result accounts' movements of one period and of its year up to it, the year's closing
-- left out, each account down to the level asked in its section; an account of no type after
-- them, under "Sin clasificar" with its debits less credits, in no total.
-- The year's movements up to the period are read from the periods' sums the database keeps
-- (pr_movimientos_de_periodos), those of the period itself marked; the accounts with a balance
-- before the year (from the stored closings) come in with nothing, so that each one still has its
-- row. Those and the accounts the year moved before the period are the accounts with a balance
-- before it.
SELECT IIF(r.clasificacion IS NULL, 'SIN_TIPO', DECODE(r.clasificacion, 4, 'INGRESOS', 5, 'COSTOS', 'GASTOS')) AS seccion,
       c.cuenta, TRIM(IIF(r.clasificacion IS NULL AND c.idf_cuenta_padre IS NULL, 'Sin clasificar - ', '') || c.nombre) AS nombre_de_la_cuenta,
       IIF(c.idf_cuenta_padre IS NULL, 1, c.nivel) AS nivel_de_la_cuenta, IIF(c.idf_cuenta_padre IS NULL, 1, 0) AS suma, CAST(r.periodo AS NUMERIC(18,2)) AS periodo,
       CAST(r.acumulado AS NUMERIC(18,2)) AS acumulado, r.ultima_cuenta
FROM (SELECT t.clasificacion, a.id_ancestro,
             SUM(IIF(t.clasificacion = 4, -1, 1) * IIF(s.hasta = 1, s.debe - s.haber, 0)) AS periodo,
             SUM(IIF(t.clasificacion = 4, -1, 1) * (s.debe - s.haber)) AS acumulado, MAX(h.cuenta) AS ultima_cuenta
      FROM (SELECT u.idf_cuenta_contable, u.hasta, SUM(u.debe) AS debe, SUM(u.haber) AS haber
            FROM (SELECT j.idf_cuenta_contable, CAST(0 AS NUMERIC(18,2)) AS debe, CAST(0 AS NUMERIC(18,2)) AS haber, 0 AS hasta
                  FROM pr_saldos_al_inicio(:empresa, (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final) / 100 * 100) j
                  UNION ALL
                  SELECT m.idf_cuenta_contable, m.debe, m.haber,
                         IIF(m.orden = (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final), 1, 0)
                  FROM pr_movimientos_de_periodos(:empresa, (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final) / 100 * 100 - 1,
                                                  (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)) m
                  -- incluye: movimientos_sin_el_cierre.sql
                  ) u
            GROUP BY u.idf_cuenta_contable, u.hasta) s
      JOIN v_tipo_de_cuenta t ON t.id_cuenta_contable = s.idf_cuenta_contable
      JOIN v_ancestros_de_cuentas a ON a.id_cuenta_contable = s.idf_cuenta_contable
      JOIN cuentas_contables h ON h.id_cuenta_contable = s.idf_cuenta_contable
      WHERE t.clasificacion >= 4 OR t.clasificacion IS NULL
      GROUP BY t.clasificacion, a.id_ancestro) r
JOIN cuentas_contables c ON c.id_cuenta_contable = r.id_ancestro
WHERE c.nivel <= :nivel OR c.idf_cuenta_padre IS NULL
ORDER BY COALESCE(r.clasificacion, 99), c.cuenta
