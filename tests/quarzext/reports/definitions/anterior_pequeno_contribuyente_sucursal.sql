-- The small taxpayer's book of each branch, each period's sales, then the period's tax at the
-- fiscal year's small-taxpayer rate (5 % when the year names none) on their sum.
SELECT * FROM (SELECT COALESCE(b.sucursal || ' ' || b.nombre, 'Sin sucursal') AS sucursal_nombre, v.orden, v.periodo, 1 AS clase_de_fila, v.fecha, v.tipo, v.serie, v.numero, v.nit,
         IIF(v.anulado = 'S', 'ANULADO', v.nombre) AS nombre, v.total, CAST(0 AS NUMERIC(18,2)) AS impuesto,
         v.id_documento_contable
  FROM v_iva_de_documentos v LEFT JOIN sucursales b ON b.id_sucursal = v.idf_sucursal
  WHERE v.idf_empresa = :empresa AND v.libro = 'V'
    AND v.orden BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                    AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
    AND (COALESCE(CAST(:sucursal AS VARCHAR(40)), '') = '' OR v.idf_sucursal = :sucursal)
  UNION ALL
  SELECT COALESCE(b.sucursal || ' ' || b.nombre, 'Sin sucursal') AS sucursal_nombre, v.orden, v.periodo, 2, NULL, NULL, NULL, NULL, NULL,
         'Impuesto del periodo (' || TRIM(CAST(CAST(COALESCE(pa.tasa_pequeno_contribuyente, 5) AS NUMERIC(8,2)) AS VARCHAR(12)))
         || ' %)', CAST(0 AS NUMERIC(18,2)),
         CAST(ROUND(SUM(v.total) * COALESCE(pa.tasa_pequeno_contribuyente, 5) / 100, 2) AS NUMERIC(18,2)), NULL
  FROM v_iva_de_documentos v LEFT JOIN sucursales b ON b.id_sucursal = v.idf_sucursal
  JOIN periodos_mensuales pm ON pm.id_periodo_mensual = v.idf_periodo_mensual
  JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
  WHERE v.idf_empresa = :empresa AND v.libro = 'V'
    AND v.orden BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                    AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
    AND (COALESCE(CAST(:sucursal AS VARCHAR(40)), '') = '' OR v.idf_sucursal = :sucursal)
  GROUP BY b.sucursal, b.nombre, v.idf_sucursal, v.orden, v.periodo, pa.tasa_pequeno_contribuyente
) u
ORDER BY u.sucursal_nombre, u.orden, u.clase_de_fila, u.fecha, u.serie,
         CHAR_LENGTH(TRIM(LEADING '0' FROM u.numero)), TRIM(LEADING '0' FROM u.numero), u.numero, u.id_documento_contable
