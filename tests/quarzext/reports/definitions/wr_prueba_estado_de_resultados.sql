-- The income statement's accounts with movement in the range, income as credits less debits,
-- costs and expenses as debits less credits, by section.
SELECT CASE t.clasificacion WHEN 4 THEN 'VENTAS' WHEN 5 THEN 'COSTO' ELSE 'GASTOS' END AS seccion,
       c.cuenta, c.nombre,
       CAST(IIF(t.clasificacion = 4, m.haber - m.debe, m.debe - m.haber) AS NUMERIC(18,2)) AS monto
FROM (SELECT x.id_cuenta, SUM(x.debe) AS debe, SUM(x.haber) AS haber
      FROM (SELECT l.idf_cuenta_contable AS id_cuenta, l.debe, l.haber
            FROM v_lineas_contables l
            WHERE l.idf_empresa = :empresa
              AND l.orden BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                              AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
            ROWS 2000000000) x
      GROUP BY x.id_cuenta) m
JOIN cuentas_contables c ON c.id_cuenta_contable = m.id_cuenta
JOIN tipos_de_cuenta t ON t.id_tipo_de_cuenta = c.idf_tipo_de_cuenta
WHERE t.clasificacion IN (4, 5, 6)
ORDER BY t.clasificacion, c.cuenta
