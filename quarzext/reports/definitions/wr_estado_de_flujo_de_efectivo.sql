-- The cash flow between two periods by the indirect method, each account's movement that is not
-- cash (credits less debits, what it brought in) in its account's cash-flow class, the result
-- accounts in one row, the cash at the start from the cash accounts' balance before the range.
-- The year's closing is left out, it only moves the result into equity.
-- The range's figures are read as the trial balance reads them, each account's balance before it
-- from the stored closings (pr_saldos_al_inicio), its movements from the periods'
-- sums the database keeps.
SELECT f.seccion, c.cuenta,
       TRIM(COALESCE(c.nombre, IIF(f.seccion = 'INICIAL', 'Efectivo al inicio del periodo', 'Resultado del periodo'))) AS nombre_de_la_cuenta,
       IIF(c.idf_cuenta_padre IS NULL, 1, c.nivel) AS nivel_de_la_cuenta, IIF(c.idf_cuenta_padre IS NULL, 1, 0) AS suma,
       CAST(f.monto AS NUMERIC(18,2)) AS monto, f.ultima_cuenta
FROM (SELECT x.seccion, x.id_cuenta, SUM(x.monto) AS monto, MAX(x.hoja) AS ultima_cuenta
      FROM (SELECT IIF(k.clase_fde = 'E', 'INICIAL', IIF(t.clasificacion >= 4, 'OPERACION',
                   DECODE(k.clase_fde, 'I', 'INVERSION', 'F', 'FINANCIAMIENTO', 'OPERACION'))) AS seccion,
                   IIF(k.clase_fde = 'E' OR t.clasificacion >= 4, NULL, a.id_ancestro) AS id_cuenta,
                   IIF(k.clase_fde = 'E', s.anterior, s.haber - s.debe) AS monto, h.cuenta AS hoja
            FROM (
                  -- incluye: saldos_y_lineas_del_rango.sql
                        -- incluye: movimientos_sin_el_cierre.sql
                        ROWS 2000000000) x
                  GROUP BY x.cuenta) s
            JOIN v_tipo_de_cuenta t ON t.id_cuenta_contable = s.idf_cuenta_contable
            JOIN v_clase_fde k ON k.id_cuenta_contable = s.idf_cuenta_contable
            JOIN v_ancestros_de_cuentas a ON a.id_cuenta_contable = s.idf_cuenta_contable
            JOIN cuentas_contables h ON h.id_cuenta_contable = s.idf_cuenta_contable
            WHERE a.id_ancestro = a.id_cuenta_contable OR (k.clase_fde <> 'E' AND t.clasificacion < 4)) x
      GROUP BY x.seccion, x.id_cuenta) f
LEFT JOIN cuentas_contables c ON c.id_cuenta_contable = f.id_cuenta
WHERE (c.nivel <= :nivel OR c.idf_cuenta_padre IS NULL) AND (f.monto <> 0 OR f.id_cuenta IS NULL)
ORDER BY DECODE(f.seccion, 'INICIAL', 1, 'OPERACION', 2, 'INVERSION', 3, 4), IIF(c.cuenta IS NULL, 0, 1), c.cuenta
