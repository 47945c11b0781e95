-- The balance sheet at the end of one period, each account down to the level asked, in its
-- section; the year's result and what earlier years left unclosed close the equity. An account
-- of no type goes last, under "Sin clasificar", and the header says why the sides differ.
-- The sections of each column, as pr_balance_general gives them, come from one walk over the
-- lines. The columns are the period asked and the ones before it (numbered 6 down), and each one's
-- figures are its year's opening from the stored closings (pr_saldos_al_inicio) plus the lines of
-- the year up to it, grouped per period and account once for all the columns. A column's range never holds a
-- closing it should leave out, as only the closing period itself reaches period 13, and there the
-- closing posted counts.
WITH columnas (columna, orden, base) AS (
    SELECT 6 - (SELECT COUNT(*) FROM v_periodos_ordenados q
                WHERE q.idf_empresa = :empresa AND q.orden > p.orden AND q.orden <= (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)),
           p.orden, p.orden / 100 * 100
    FROM v_periodos_ordenados p
    WHERE p.idf_empresa = :empresa AND p.orden <= (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
      AND (SELECT COUNT(*) FROM v_periodos_ordenados q
           WHERE q.idf_empresa = :empresa AND q.orden > p.orden AND q.orden <= (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)) < 1
),
movimientos (base, orden, idf_cuenta_contable, debe, haber) AS (
    SELECT l.orden / 100 * 100, l.orden, l.idf_cuenta_contable, SUM(l.debe), SUM(l.haber)
    FROM (SELECT pa.ano * 100 + pm.correlativo AS orden, dd.idf_cuenta_contable, dd.debe, dd.haber
          -- incluye: lineas_de_la_empresa.sql
            AND pa.ano * 100 + pm.correlativo
                BETWEEN (SELECT MIN(q.orden) / 100 * 100
                         FROM (SELECT FIRST 1 o.orden FROM v_periodos_ordenados o
                               WHERE o.idf_empresa = :empresa AND o.orden <= (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
                               ORDER BY o.orden DESC) q)
                    AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
          ROWS 2000000000) l
    GROUP BY l.orden, l.idf_cuenta_contable
),
-- incluye: saldos_y_secciones_por_columna.sql
SELECT IIF(b.seccion IN ('RESULTADO', 'ANTERIORES'), 'PATRIMONIO', b.seccion) AS seccion,
       c.cuenta, TRIM(IIF(b.seccion = 'SIN_TIPO' AND c.idf_cuenta_padre IS NULL, 'Sin clasificar - ', '')
                      || COALESCE(c.nombre, IIF(b.seccion = 'RESULTADO', 'Resultado del ejercicio',
                                                'Resultados de años anteriores sin cierre'))) AS nombre_de_la_cuenta,
       IIF(c.idf_cuenta_padre IS NULL, 1, c.nivel) AS nivel_de_la_cuenta, IIF(c.idf_cuenta_padre IS NULL, 1, 0) AS suma,
       CAST(b.monto AS NUMERIC(18,2)) AS monto, b.ultima_cuenta,
       IIF(b.seccion = 'ANTERIORES',
           (SELECT aviso FROM pr_aviso_de_cierre(:empresa, (SELECT orden FROM v_periodos_ordenados
                                                            WHERE id_periodo_mensual = :periodo_final) / 100)),
           IIF(b.seccion = 'SIN_TIPO', 'Hay cuentas sin tipo de cuenta, presentadas como «Sin clasificar» con su saldo deudor; '
                                       || 'el activo más ese saldo iguala al pasivo y patrimonio.', NULL)) AS aviso
FROM (SELECT s.seccion, IIF(s.seccion IN ('RESULTADO', 'ANTERIORES'), NULL, a.id_ancestro) AS id_cuenta,
             SUM(s.monto) AS monto, MAX(h.cuenta) AS ultima_cuenta
      FROM secciones s
      JOIN v_ancestros_de_cuentas a ON a.id_cuenta_contable = s.idf_cuenta_contable
      JOIN cuentas_contables h ON h.id_cuenta_contable = s.idf_cuenta_contable
      WHERE s.seccion NOT IN ('RESULTADO', 'ANTERIORES') OR a.id_ancestro = a.id_cuenta_contable
      GROUP BY 1, 2) b
LEFT JOIN cuentas_contables c ON c.id_cuenta_contable = b.id_cuenta
WHERE (c.nivel <= :nivel OR c.idf_cuenta_padre IS NULL) AND (b.seccion <> 'ANTERIORES' OR b.monto <> 0)
ORDER BY DECODE(b.seccion, 'ACTIVO', 1, 'PASIVO', 2, 'PATRIMONIO', 3, 'ANTERIORES', 4, 'SIN_TIPO', 6, 5), c.cuenta
