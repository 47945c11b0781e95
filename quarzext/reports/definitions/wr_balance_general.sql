-- The balance sheet at the end of one period, each account down to the level asked, in its
-- section; the year's result and what earlier years left unclosed close the equity. An account
-- of no type goes last, under "Sin clasificar", and the header says why the sides differ.
-- Its one column is the period asked (numbered 6, as the last of the six-period sheet), and its
-- figures are its year's opening from the stored closings (pr_saldos_al_inicio) plus the year's
-- movements up to it, read from the periods' sums the database keeps (pr_movimientos_de_periodos),
-- per period and account. Its range never holds a closing it should leave out, as only the
-- closing period itself reaches period 13, and there the closing posted counts.
WITH columnas (columna, orden, base) AS (
    SELECT 6 - (SELECT COUNT(*) FROM v_periodos_ordenados q
                WHERE q.idf_empresa = :empresa AND q.orden > p.orden AND q.orden <= (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)),
           p.orden, p.orden / 100 * 100
    FROM v_periodos_ordenados p
    WHERE p.idf_empresa = :empresa AND p.orden <= (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
      AND (SELECT COUNT(*) FROM v_periodos_ordenados q
           WHERE q.idf_empresa = :empresa AND q.orden > p.orden AND q.orden <= (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)) < 1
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
