-- The changes in equity between two periods, each equity account down to the level asked with
-- its balance at the start, its credits (increases) and debits (decreases); the result accounts
-- in one row, with what they held at the start and the range's result. The year's closing is
-- left out, as in the balance sheet, whose equity the closing column equals.
-- The range's figures are read as the trial balance reads them, each account's balance before it
-- from the stored closings (pr_saldos_al_inicio), its movements from the periods'
-- sums the database keeps.
SELECT c.cuenta, COALESCE(c.nombre, 'Resultados') AS nombre_de_la_cuenta, IIF(c.idf_cuenta_padre IS NULL, 1, c.nivel) AS nivel_de_la_cuenta,
       CAST(e.inicial AS NUMERIC(18,2)) AS saldo_inicial, CAST(e.aumentos AS NUMERIC(18,2)) AS aumentos,
       CAST(e.disminuciones AS NUMERIC(18,2)) AS disminuciones, CAST(e.resultado AS NUMERIC(18,2)) AS resultado,
       CAST(e.inicial + e.aumentos - e.disminuciones + e.resultado AS NUMERIC(18,2)) AS saldo_final, e.ultima_cuenta,
       IIF(e.id_cuenta IS NULL,
           (SELECT aviso FROM pr_aviso_de_cierre(:empresa, (SELECT orden FROM v_periodos_ordenados
                                                            WHERE id_periodo_mensual = :periodo_final) / 100)), NULL) AS aviso
FROM (SELECT IIF(t.clasificacion >= 4, NULL, a.id_ancestro) AS id_cuenta, SUM(-s.anterior) AS inicial,
             SUM(IIF(t.clasificacion >= 4, 0, s.haber)) AS aumentos, SUM(IIF(t.clasificacion >= 4, 0, s.debe)) AS disminuciones,
             SUM(IIF(t.clasificacion >= 4, s.haber - s.debe, 0)) AS resultado, MAX(h.cuenta) AS ultima_cuenta
      FROM (
            -- incluye: saldos_y_lineas_del_rango.sql
                  -- incluye: movimientos_sin_el_cierre.sql
                  ROWS 2000000000) x
            GROUP BY x.cuenta) s
      JOIN v_tipo_de_cuenta t ON t.id_cuenta_contable = s.idf_cuenta_contable
      JOIN v_ancestros_de_cuentas a ON a.id_cuenta_contable = s.idf_cuenta_contable
      JOIN cuentas_contables h ON h.id_cuenta_contable = s.idf_cuenta_contable
      WHERE t.clasificacion = 3 OR (t.clasificacion >= 4 AND a.id_ancestro = a.id_cuenta_contable)
      GROUP BY 1) e
LEFT JOIN cuentas_contables c ON c.id_cuenta_contable = e.id_cuenta
WHERE c.nivel <= :nivel OR c.idf_cuenta_padre IS NULL
ORDER BY IIF(e.id_cuenta IS NULL, 1, 0), c.cuenta
