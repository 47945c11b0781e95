WITH desde (o_desde) AS (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio),
hasta (o_hasta) AS (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final),
lineas AS (
    SELECT l.cuenta, l.nombre_cuenta, l.orden, l.fecha, l.documento, l.linea, l.descripcion, l.debe, l.haber,
           l.id_documento_contable
    FROM v_lineas_contables l CROSS JOIN hasta
    WHERE l.idf_empresa = :empresa AND l.orden <= hasta.o_hasta
      AND (COALESCE(CAST(:cuenta_inicial AS VARCHAR(40)), '') = '' OR l.cuenta >= :cuenta_inicial)
      AND (COALESCE(CAST(:cuenta_final AS VARCHAR(40)), '') = '' OR l.cuenta <= :cuenta_final)
)
SELECT 0 AS clase_de_fila, l.cuenta, l.nombre_cuenta, CAST(NULL AS INTEGER) AS orden, CAST(NULL AS DATE) AS fecha,
       CAST(NULL AS VARCHAR(60)) AS documento, 0 AS linea, CAST('Saldo anterior' AS VARCHAR(500)) AS descripcion,
       CAST(0 AS NUMERIC(18,2)) AS debe, CAST(0 AS NUMERIC(18,2)) AS haber,
       CAST(SUM(CASE WHEN l.orden < desde.o_desde THEN l.debe - l.haber ELSE 0 END) AS NUMERIC(18,2)) AS monto,
       CAST(NULL AS VARCHAR(40)) AS id_documento_contable
FROM lineas l CROSS JOIN desde
GROUP BY l.cuenta, l.nombre_cuenta
UNION ALL
SELECT 1, l.cuenta, l.nombre_cuenta, l.orden, l.fecha, l.documento, l.linea, l.descripcion, l.debe, l.haber,
       l.debe - l.haber, l.id_documento_contable
FROM lineas l CROSS JOIN desde
WHERE l.orden >= desde.o_desde
ORDER BY 2, 1, 4, 5, 6, 7
