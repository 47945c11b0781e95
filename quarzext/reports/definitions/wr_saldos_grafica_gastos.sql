SELECT c.cuenta, c.nombre AS nombre_de_la_cuenta, CAST(SUM(l.debe - l.haber) AS NUMERIC(18,2)) AS movimiento
FROM v_lineas_contables l
JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable
JOIN tipos_de_cuenta t ON t.id_tipo_de_cuenta = c.idf_tipo_de_cuenta
WHERE l.idf_empresa = :empresa AND l.idf_periodo_mensual = :periodo_inicio
  AND CAST(t.clasificacion AS VARCHAR(2)) = :cxx
GROUP BY c.cuenta, c.nombre
ORDER BY 3 DESC, 1
