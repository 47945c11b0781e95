-- The active companies, each with the last of its periods that is closed, in the books' order.
SELECT e.nombre, e.nit,
       COALESCE((SELECT FIRST 1 p.nombre FROM v_periodos_ordenados p
                 JOIN periodos_mensuales pm ON pm.id_periodo_mensual = p.id_periodo_mensual
                 WHERE p.idf_empresa = e.id_empresa AND pm.periodo_abierto = 'N'
                 ORDER BY p.orden DESC, p.id_periodo_mensual DESC), 'Ninguno') AS ultimo_cerrado
FROM empresas e
WHERE e.activa = 'S'
ORDER BY e.nombre, e.id_empresa
