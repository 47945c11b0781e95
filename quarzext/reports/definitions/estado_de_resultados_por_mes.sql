-- The result accounts' movements of a fiscal year month by month (period 13 without the year's
-- closing), each account down to the level asked in its section, income as credits, costs and
-- expenses as debits; the quarters, the half-years (the second with period 13) and the year. An
-- account of no type comes after them, under "Sin clasificar" with its debits less credits, in no total.
-- The figures are the periods' sums the database keeps as lines are written, per period and
-- account, before the types and the accounts above are looked up.
SELECT IIF(r.clasificacion IS NULL, 'SIN_TIPO', DECODE(r.clasificacion, 4, 'INGRESOS', 5, 'COSTOS', 'GASTOS')) AS seccion,
       c.cuenta, TRIM(IIF(r.clasificacion IS NULL AND c.idf_cuenta_padre IS NULL, 'Sin clasificar - ', '') || c.nombre) AS nombre_de_la_cuenta,
       IIF(c.idf_cuenta_padre IS NULL, 1, c.nivel) AS nivel_de_la_cuenta, IIF(c.idf_cuenta_padre IS NULL, 1, 0) AS suma,
       CAST(r.m1 AS NUMERIC(18,2)) AS m1, CAST(r.m2 AS NUMERIC(18,2)) AS m2, CAST(r.m3 AS NUMERIC(18,2)) AS m3, CAST(r.m4 AS NUMERIC(18,2)) AS m4, CAST(r.m5 AS NUMERIC(18,2)) AS m5, CAST(r.m6 AS NUMERIC(18,2)) AS m6, CAST(r.m7 AS NUMERIC(18,2)) AS m7, CAST(r.m8 AS NUMERIC(18,2)) AS m8, CAST(r.m9 AS NUMERIC(18,2)) AS m9, CAST(r.m10 AS NUMERIC(18,2)) AS m10, CAST(r.m11 AS NUMERIC(18,2)) AS m11, CAST(r.m12 AS NUMERIC(18,2)) AS m12, CAST(r.m13 AS NUMERIC(18,2)) AS m13,
       CAST(r.m1 + r.m2 + r.m3 AS NUMERIC(18,2)) AS t1, CAST(r.m4 + r.m5 + r.m6 AS NUMERIC(18,2)) AS t2, CAST(r.m7 + r.m8 + r.m9 AS NUMERIC(18,2)) AS t3, CAST(r.m10 + r.m11 + r.m12 + r.m13 AS NUMERIC(18,2)) AS t4,
       CAST(r.m1 + r.m2 + r.m3 + r.m4 + r.m5 + r.m6 AS NUMERIC(18,2)) AS s1,
       CAST(r.m7 + r.m8 + r.m9 + r.m10 + r.m11 + r.m12 + r.m13 AS NUMERIC(18,2)) AS s2,
       CAST(r.total AS NUMERIC(18,2)) AS total, r.ultima_cuenta,
       (SELECT a.aviso FROM pr_aviso_de_cierre(:empresa, (SELECT ano FROM periodos_anuales WHERE id_periodo_anual = :ano)) a) AS aviso,
       (SELECT FIRST 1 id_periodo_mensual FROM v_periodos_ordenados WHERE idf_periodo_anual = :ano ORDER BY orden) AS primer_periodo,
       (SELECT FIRST 1 id_periodo_mensual FROM v_periodos_ordenados WHERE idf_periodo_anual = :ano ORDER BY orden DESC) AS ultimo_periodo
FROM (SELECT m.clasificacion, a.id_ancestro,
             SUM(IIF(m.mes = 1, m.monto, 0)) AS m1,
             SUM(IIF(m.mes = 2, m.monto, 0)) AS m2,
             SUM(IIF(m.mes = 3, m.monto, 0)) AS m3,
             SUM(IIF(m.mes = 4, m.monto, 0)) AS m4,
             SUM(IIF(m.mes = 5, m.monto, 0)) AS m5,
             SUM(IIF(m.mes = 6, m.monto, 0)) AS m6,
             SUM(IIF(m.mes = 7, m.monto, 0)) AS m7,
             SUM(IIF(m.mes = 8, m.monto, 0)) AS m8,
             SUM(IIF(m.mes = 9, m.monto, 0)) AS m9,
             SUM(IIF(m.mes = 10, m.monto, 0)) AS m10,
             SUM(IIF(m.mes = 11, m.monto, 0)) AS m11,
             SUM(IIF(m.mes = 12, m.monto, 0)) AS m12,
             SUM(IIF(m.mes = 13, m.monto, 0)) AS m13,
             SUM(m.monto) AS total, MAX(h.cuenta) AS ultima_cuenta
      FROM (SELECT x.orden - y.base AS mes, x.idf_cuenta_contable, t.clasificacion,
                   IIF(t.clasificacion = 4, x.haber - x.debe, x.debe - x.haber) AS monto
            FROM (SELECT ano * 100 AS base FROM periodos_anuales WHERE id_periodo_anual = :ano AND idf_empresa = :empresa) y
            JOIN (SELECT m.orden, m.idf_cuenta_contable, SUM(m.debe) AS debe, SUM(m.haber) AS haber
                  FROM pr_movimientos_de_periodos(:empresa,
                           (SELECT MIN(orden) - 1 FROM v_periodos_ordenados WHERE idf_periodo_anual = :ano AND idf_empresa = :empresa),
                           (SELECT MAX(orden) FROM v_periodos_ordenados WHERE idf_periodo_anual = :ano AND idf_empresa = :empresa)) m
                  -- incluye: movimientos_sin_el_cierre.sql
                  GROUP BY m.orden, m.idf_cuenta_contable) x ON 1 = 1
            JOIN v_tipo_de_cuenta t ON t.id_cuenta_contable = x.idf_cuenta_contable
            WHERE t.clasificacion >= 4 OR t.clasificacion IS NULL) m
      JOIN v_ancestros_de_cuentas a ON a.id_cuenta_contable = m.idf_cuenta_contable
      JOIN cuentas_contables h ON h.id_cuenta_contable = m.idf_cuenta_contable
      GROUP BY m.clasificacion, a.id_ancestro) r
JOIN cuentas_contables c ON c.id_cuenta_contable = r.id_ancestro
WHERE c.nivel <= :nivel OR c.idf_cuenta_padre IS NULL
ORDER BY COALESCE(r.clasificacion, 99), c.cuenta
