-- The result accounts' movements of one period and of its year up to it, the year's closing
-- left out, each account down to the level asked in its section; an account of no type after
-- them, under "Sin clasificar" with its debits less credits, in no total.
SELECT IIF(r.clasificacion IS NULL, 'SIN_TIPO', DECODE(r.clasificacion, 4, 'INGRESOS', 5, 'COSTOS', 'GASTOS')) AS seccion,
       c.cuenta, TRIM(IIF(r.clasificacion IS NULL AND c.idf_cuenta_padre IS NULL, 'Sin clasificar - ', '') || c.nombre) AS nombre_de_la_cuenta,
       IIF(c.idf_cuenta_padre IS NULL, 1, c.nivel) AS nivel_de_la_cuenta, IIF(c.idf_cuenta_padre IS NULL, 1, 0) AS suma, CAST(r.periodo AS NUMERIC(18,2)) AS periodo,
       CAST(r.acumulado AS NUMERIC(18,2)) AS acumulado, r.ultima_cuenta
FROM (SELECT t.clasificacion, a.id_ancestro,
             SUM(IIF(t.clasificacion = 4, -1, 1) * IIF(s.hasta = 1, s.debe - s.haber, 0)) AS periodo,
             SUM(IIF(t.clasificacion = 4, -1, 1) * (s.debe - s.haber)) AS acumulado, MAX(h.cuenta) AS ultima_cuenta
      FROM (SELECT x.idf_cuenta_contable, x.debe, x.haber, 1 AS hasta
            FROM pr_saldos_de_cuentas(:empresa, (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final),
                                      (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final), 1) x
            UNION ALL
            SELECT y.idf_cuenta_contable, y.debe, y.haber, 0
            FROM pr_saldos_de_cuentas(:empresa, (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final) / 100 * 100,
                                      (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final) - 1, 1) y) s
      JOIN v_tipo_de_cuenta t ON t.id_cuenta_contable = s.idf_cuenta_contable
      JOIN v_ancestros_de_cuentas a ON a.id_cuenta_contable = s.idf_cuenta_contable
      JOIN cuentas_contables h ON h.id_cuenta_contable = s.idf_cuenta_contable
      WHERE t.clasificacion >= 4 OR t.clasificacion IS NULL
      GROUP BY t.clasificacion, a.id_ancestro) r
JOIN cuentas_contables c ON c.id_cuenta_contable = r.id_ancestro
WHERE c.nivel <= :nivel OR c.idf_cuenta_padre IS NULL
ORDER BY COALESCE(r.clasificacion, 99), c.cuenta
