-- Each account's debits and credits per period of the range, grouped over a narrow projection.
SELECT CASE t.clasificacion WHEN 1 THEN 'Activo' WHEN 2 THEN 'Pasivo' WHEN 3 THEN 'Patrimonio'
                            WHEN 4 THEN 'Ingresos' WHEN 5 THEN 'Costos' ELSE 'Gastos' END AS grupo,
       c.cuenta, c.nombre, p.nombre AS mes, p.orden,
       CAST(m.debe AS NUMERIC(18,2)) AS debe, CAST(m.haber AS NUMERIC(18,2)) AS haber
FROM (SELECT x.id_cuenta, x.orden, SUM(x.debe) AS debe, SUM(x.haber) AS haber
      FROM (SELECT l.idf_cuenta_contable AS id_cuenta, l.orden, l.debe, l.haber
            FROM v_lineas_contables l
            WHERE l.idf_empresa = :empresa
              AND l.orden BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                              AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
            ROWS 2000000000) x
      GROUP BY x.id_cuenta, x.orden) m
JOIN cuentas_contables c ON c.id_cuenta_contable = m.id_cuenta
JOIN tipos_de_cuenta t ON t.id_tipo_de_cuenta = c.idf_tipo_de_cuenta
JOIN v_periodos_ordenados p ON p.idf_empresa = :empresa AND p.orden = m.orden
ORDER BY t.clasificacion, c.cuenta, m.orden
