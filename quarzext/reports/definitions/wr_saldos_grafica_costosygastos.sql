SELECT t.clasificacion AS clase, IIF(t.clasificacion = 5, 'Costos', 'Gastos') AS nombre_clase,
       c.cuenta, c.nombre AS nombre_de_la_cuenta, CAST(SUM(l.debe - l.haber) AS NUMERIC(18,2)) AS movimiento
FROM v_lineas_contables l
JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable
JOIN tipos_de_cuenta t ON t.id_tipo_de_cuenta = c.idf_tipo_de_cuenta
WHERE l.idf_empresa = :empresa AND l.idf_periodo_mensual = :periodo_inicio AND t.clasificacion IN (5, 6)
GROUP BY t.clasificacion, c.cuenta, c.nombre
ORDER BY 1, 5 DESC, 3
