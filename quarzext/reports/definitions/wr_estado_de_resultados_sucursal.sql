-- The result accounts' movements between two periods per branch (the document's, else its
-- type's; "Sin sucursal" for neither), the year's closing left out, each account down to the
-- level asked. Income is added, costs and expenses deducted, so that each column's total is the
-- branch's result and the row totals are the company's statement. An account of no type comes
-- after them, under "Sin clasificar" with its debits less credits, out of the totals.
-- The range's movements come from the periods' sums, which keep the documents' branch and type,
-- grouped per account, document branch and type before the branches, the types and the accounts
-- above are looked up.
SELECT IIF(r.clasificacion IS NULL, '4. Sin clasificar',
           DECODE(r.clasificacion, 4, '1. Ingresos', 5, '2. Costo de ventas', '3. Gastos')) AS seccion,
       c.cuenta, TRIM(IIF(r.clasificacion IS NULL AND c.idf_cuenta_padre IS NULL, 'Sin clasificar - ', '') || c.nombre) AS nombre_de_la_cuenta,
       IIF(c.idf_cuenta_padre IS NULL, 1, c.nivel) AS nivel_de_la_cuenta, r.orden, r.sucursal,
       CAST(r.monto AS NUMERIC(18,2)) AS monto
FROM (SELECT t.clasificacion, a.id_ancestro,
             y.orden, y.sucursal, SUM(IIF(t.clasificacion IS NULL, y.debe - y.haber, y.haber - y.debe)) AS monto
      FROM (SELECT g.cuenta, g.debe, g.haber, COALESCE(s.sucursal, 'Sin sucursal') AS sucursal,
                   IIF(s.sucursal IS NULL, 2, 1) || COALESCE(s.sucursal, '') AS orden
            FROM (SELECT x.cuenta, x.id_sucursal, x.id_tipo, SUM(x.debe) AS debe, SUM(x.haber) AS haber
                  FROM (SELECT m.idf_cuenta_contable AS cuenta, m.debe, m.haber, NULLIF(m.sucursal, '') AS id_sucursal,
                               m.tipo AS id_tipo
                        -- incluye: movimientos_del_rango.sql
                        -- incluye: movimientos_sin_el_cierre.sql
                        ) x
                  GROUP BY x.cuenta, x.id_sucursal, x.id_tipo) g
            LEFT JOIN tipos_de_documento td ON td.id_tipo_de_documento = g.id_tipo
            LEFT JOIN sucursales s ON s.id_sucursal = COALESCE(g.id_sucursal, td.idf_sucursal)) y
      JOIN v_tipo_de_cuenta t ON t.id_cuenta_contable = y.cuenta
      JOIN v_ancestros_de_cuentas a ON a.id_cuenta_contable = y.cuenta
      WHERE t.clasificacion >= 4 OR t.clasificacion IS NULL
      GROUP BY t.clasificacion, a.id_ancestro, y.orden, y.sucursal) r
JOIN cuentas_contables c ON c.id_cuenta_contable = r.id_ancestro
WHERE c.nivel <= :nivel OR c.idf_cuenta_padre IS NULL
ORDER BY COALESCE(r.clasificacion, 99), c.cuenta, r.orden
