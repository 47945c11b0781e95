WITH desde (o_desde) AS (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio),
hasta (o_hasta) AS (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
SELECT l.id_documento_contable, l.orden, l.fecha, l.documento, l.descripcion_documento, l.linea, l.cuenta,
       l.nombre_cuenta, l.descripcion, l.debe, l.haber
FROM v_lineas_contables l CROSS JOIN desde CROSS JOIN hasta
WHERE l.idf_empresa = :empresa AND l.orden BETWEEN desde.o_desde AND hasta.o_hasta
ORDER BY l.orden, l.fecha, l.secuencia_mes_fiscal, l.id_documento_contable, l.linea
