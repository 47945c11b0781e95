WITH desde (o_desde) AS (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio),
hasta (o_hasta) AS (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
SELECT COALESCE(d.nit, 'C/F') AS nit, COALESCE(d.nombre, '') AS nombre, d.orden, d.periodo, d.fecha, d.documento,
       d.descripcion, d.valor, d.id_documento_contable
FROM v_documentos_ordenados d CROSS JOIN desde CROSS JOIN hasta
WHERE d.idf_empresa = :empresa AND d.orden BETWEEN desde.o_desde AND hasta.o_hasta
  -- payables read the purchases book, receivables the sales book
  AND d.libro = CASE WHEN CAST(:lado AS CHAR(1)) = 'P' THEN 'C' ELSE 'V' END
ORDER BY 1, 3, 5, 6
