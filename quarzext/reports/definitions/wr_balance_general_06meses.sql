-- The balance sheet at the end of six periods, the one asked and the five before it.
-- The columns are the period asked and the ones before it (numbered 6 down), and each one's
-- figures are its year's opening from the stored closings (pr_saldos_al_inicio) plus the year's
-- movements up to it, read once for all the columns from the periods' sums the database keeps
-- (pr_movimientos_de_periodos), per period and account. A column's range never holds a closing it
-- should leave out, as only the closing period itself reaches period 13, and there the closing
-- posted counts.
WITH columnas (columna, orden, base) AS (
    SELECT 6 - (SELECT COUNT(*) FROM v_periodos_ordenados q
                WHERE q.idf_empresa = :empresa AND q.orden > p.orden AND q.orden <= (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)),
           p.orden, p.orden / 100 * 100
    FROM v_periodos_ordenados p
    WHERE p.idf_empresa = :empresa AND p.orden <= (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
      AND (SELECT COUNT(*) FROM v_periodos_ordenados q
           WHERE q.idf_empresa = :empresa AND q.orden > p.orden AND q.orden <= (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)) < 6
),
-- incluye: saldos_y_secciones_por_columna.sql
SELECT IIF(b.seccion IN ('RESULTADO', 'ANTERIORES'), 'PATRIMONIO', b.seccion) AS seccion,
       c.cuenta, TRIM(IIF(b.seccion = 'SIN_TIPO' AND c.idf_cuenta_padre IS NULL, 'Sin clasificar - ', '')
                      || COALESCE(c.nombre, IIF(b.seccion = 'RESULTADO', 'Resultado del ejercicio',
                                                'Resultados de años anteriores sin cierre'))) AS nombre_de_la_cuenta,
       IIF(c.idf_cuenta_padre IS NULL, 1, c.nivel) AS nivel_de_la_cuenta, IIF(c.idf_cuenta_padre IS NULL, 1, 0) AS suma,
       CAST(b.m1 AS NUMERIC(18,2)) AS m1, CAST(b.m2 AS NUMERIC(18,2)) AS m2, CAST(b.m3 AS NUMERIC(18,2)) AS m3,
       CAST(b.m4 AS NUMERIC(18,2)) AS m4, CAST(b.m5 AS NUMERIC(18,2)) AS m5, CAST(b.m6 AS NUMERIC(18,2)) AS m6,
       b.ultima_cuenta,
       IIF(b.seccion = 'ANTERIORES',
           (SELECT aviso FROM pr_aviso_de_cierre(:empresa, (SELECT orden FROM v_periodos_ordenados
                                                            WHERE id_periodo_mensual = :periodo_final) / 100)),
           IIF(b.seccion = 'SIN_TIPO', 'Hay cuentas sin tipo de cuenta, presentadas como «Sin clasificar» con su saldo deudor; '
                                       || 'el activo más ese saldo iguala al pasivo y patrimonio.', NULL)) AS aviso
FROM (SELECT s.seccion, IIF(s.seccion IN ('RESULTADO', 'ANTERIORES'), NULL, a.id_ancestro) AS id_cuenta,
             SUM(IIF(s.columna = 1, s.monto, 0)) AS m1, SUM(IIF(s.columna = 2, s.monto, 0)) AS m2,
             SUM(IIF(s.columna = 3, s.monto, 0)) AS m3, SUM(IIF(s.columna = 4, s.monto, 0)) AS m4,
             SUM(IIF(s.columna = 5, s.monto, 0)) AS m5, SUM(IIF(s.columna = 6, s.monto, 0)) AS m6,
             MAX(h.cuenta) AS ultima_cuenta
      FROM secciones s
      JOIN v_ancestros_de_cuentas a ON a.id_cuenta_contable = s.idf_cuenta_contable
      JOIN cuentas_contables h ON h.id_cuenta_contable = s.idf_cuenta_contable
      WHERE s.seccion NOT IN ('RESULTADO', 'ANTERIORES') OR a.id_ancestro = a.id_cuenta_contable
      GROUP BY 1, 2) b
LEFT JOIN cuentas_contables c ON c.id_cuenta_contable = b.id_cuenta
WHERE (c.nivel <= :nivel OR c.idf_cuenta_padre IS NULL)
  AND (b.seccion <> 'ANTERIORES' OR b.m1 <> 0 OR b.m2 <> 0 OR b.m3 <> 0 OR b.m4 <> 0 OR b.m5 <> 0 OR b.m6 <> 0)
ORDER BY DECODE(b.seccion, 'ACTIVO', 1, 'PASIVO', 2, 'PATRIMONIO', 3, 'ANTERIORES', 4, 'SIN_TIPO', 6, 5), c.cuenta
