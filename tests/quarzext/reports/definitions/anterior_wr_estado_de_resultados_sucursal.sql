-- The result accounts' movements between two periods per branch (the document's, else its
-- type's; "Sin sucursal" for neither), the year's closing left out, each account down to the
-- level asked. Income is added, costs and expenses deducted, so that each column's total is the
-- branch's result and the row totals are the company's statement. An account of no type comes
-- after them, under "Sin clasificar" with its debits less credits, out of the totals.
SELECT IIF(r.clasificacion IS NULL, '4. Sin clasificar',
           DECODE(r.clasificacion, 4, '1. Ingresos', 5, '2. Costo de ventas', '3. Gastos')) AS seccion,
       c.cuenta, TRIM(IIF(r.clasificacion IS NULL AND c.idf_cuenta_padre IS NULL, 'Sin clasificar - ', '') || c.nombre) AS nombre_de_la_cuenta,
       IIF(c.idf_cuenta_padre IS NULL, 1, c.nivel) AS nivel_de_la_cuenta, r.orden, r.sucursal,
       CAST(r.monto AS NUMERIC(18,2)) AS monto
FROM (SELECT t.clasificacion, a.id_ancestro,
             x.orden, x.sucursal, SUM(IIF(t.clasificacion IS NULL, x.debe - x.haber, x.haber - x.debe)) AS monto
      FROM (SELECT dd.idf_cuenta_contable AS cuenta, dd.debe, dd.haber, COALESCE(s.sucursal, 'Sin sucursal') AS sucursal,
                   IIF(s.sucursal IS NULL, 2, 1) || COALESCE(s.sucursal, '') AS orden
            FROM v_periodos_ordenados p
            JOIN documentos_contables d ON d.idf_periodo_mensual = p.id_periodo_mensual
            JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
            LEFT JOIN tipos_de_documento td ON td.id_tipo_de_documento = d.idf_tipo_de_documento
            LEFT JOIN sucursales s ON s.id_sucursal = COALESCE(d.idf_sucursal, td.idf_sucursal)
            LEFT JOIN origenes_de_documentos o ON o.id_origen_de_documento = d.idf_origen_de_documento
            WHERE p.idf_empresa = :empresa AND dd.idf_empresa || '' = :empresa AND d.estado_del_documento = 'A'
              AND p.orden BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                              AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
              AND NOT (p.correlativo = 13 AND COALESCE(o.nombre_corto, '') = 'CIERRE')
            ROWS 2000000000) x
      JOIN v_tipo_de_cuenta t ON t.id_cuenta_contable = x.cuenta
      JOIN v_ancestros_de_cuentas a ON a.id_cuenta_contable = x.cuenta
      WHERE t.clasificacion >= 4 OR t.clasificacion IS NULL
      GROUP BY t.clasificacion, a.id_ancestro, x.orden, x.sucursal) r
JOIN cuentas_contables c ON c.id_cuenta_contable = r.id_ancestro
WHERE c.nivel <= :nivel OR c.idf_cuenta_padre IS NULL
ORDER BY COALESCE(r.clasificacion, 99), c.cuenta, r.orden
