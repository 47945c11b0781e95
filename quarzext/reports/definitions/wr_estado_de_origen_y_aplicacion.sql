-- What each balance-sheet account (at its second level, or its first when it has no other)
-- changed between two periods, the year's closing left out. A decrease of what the company has
-- or an increase of what it owes is a source, the opposite a use; the result of the range is one
-- source (a loss, a use). The increase of cash is one more use, so both sides add up the same.
-- The range's figures are read as the trial balance reads them, each account's balance before it
-- from the stored closings (pr_saldos_al_inicio), its movements from the periods'
-- sums the database keeps.
SELECT IIF(r.neto < 0, 'ORIGENES', 'APLICACIONES') AS seccion, r.cuenta, r.nombre_de_la_cuenta,
       CAST(ABS(r.neto) AS NUMERIC(18,2)) AS monto, r.ultima_cuenta
FROM (SELECT c.cuenta, c.nombre AS nombre_de_la_cuenta, SUM(s.debe - s.haber) AS neto, MAX(h.cuenta) AS ultima_cuenta
      FROM (
            -- incluye: saldos_y_lineas_del_rango.sql
                  -- incluye: movimientos_sin_el_cierre.sql
                  ROWS 2000000000) x
            GROUP BY x.cuenta) s
      JOIN cuentas_contables h ON h.id_cuenta_contable = s.idf_cuenta_contable
      LEFT JOIN v_tipo_de_cuenta t ON t.id_cuenta_contable = s.idf_cuenta_contable
      JOIN v_ancestros_de_cuentas a ON a.id_cuenta_contable = s.idf_cuenta_contable
      JOIN cuentas_contables c ON c.id_cuenta_contable = a.id_ancestro
      LEFT JOIN cuentas_contables p ON p.id_cuenta_contable = c.idf_cuenta_padre
      WHERE COALESCE(t.clasificacion, 0) < 4
        AND (p.idf_cuenta_padre IS NULL AND p.id_cuenta_contable IS NOT NULL
             OR c.idf_cuenta_padre IS NULL AND c.id_cuenta_contable = h.id_cuenta_contable)
      GROUP BY c.cuenta, c.nombre
      UNION ALL
      SELECT '', 'Resultado del periodo', SUM(s.debe - s.haber), NULL
      FROM (
            -- incluye: saldos_y_lineas_del_rango.sql
                  -- incluye: movimientos_sin_el_cierre.sql
                  ROWS 2000000000) x
            GROUP BY x.cuenta) s
      JOIN v_tipo_de_cuenta t ON t.id_cuenta_contable = s.idf_cuenta_contable
      WHERE t.clasificacion >= 4) r
WHERE r.neto <> 0
ORDER BY IIF(r.neto < 0, 1, 2), r.cuenta
