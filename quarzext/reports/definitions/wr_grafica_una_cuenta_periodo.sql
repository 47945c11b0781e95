WITH RECURSIVE rama (id_cuenta) AS (
    SELECT c.id_cuenta_contable FROM cuentas_contables c WHERE c.idf_empresa = :empresa AND c.cuenta = :cuenta_inicial
    UNION ALL
    SELECT h.id_cuenta_contable FROM cuentas_contables h JOIN rama r ON h.idf_cuenta_padre = r.id_cuenta
),
desde (o_desde) AS (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio),
hasta (o_hasta) AS (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final),
por_periodo (orden, monto) AS (
    SELECT l.orden, SUM(l.debe - l.haber)
    FROM v_lineas_contables l JOIN rama r ON r.id_cuenta = l.idf_cuenta_contable CROSS JOIN hasta
    WHERE l.idf_empresa = :empresa AND l.orden <= hasta.o_hasta
    GROUP BY l.orden
)
SELECT p.orden, p.nombre AS periodo,
       CAST(COALESCE(SUM(IIF(m.orden = p.orden, m.monto, 0)), 0) AS NUMERIC(18,2)) AS movimiento,
       CAST(COALESCE(SUM(m.monto), 0) AS NUMERIC(18,2)) AS saldo
FROM v_periodos_ordenados p
CROSS JOIN desde CROSS JOIN hasta
LEFT JOIN por_periodo m ON m.orden <= p.orden
WHERE p.idf_empresa = :empresa AND p.orden BETWEEN desde.o_desde AND hasta.o_hasta
GROUP BY p.orden, p.nombre
ORDER BY p.orden
