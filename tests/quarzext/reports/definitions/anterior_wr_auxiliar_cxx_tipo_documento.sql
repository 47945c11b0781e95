-- The documents of one type of the side in the periods, per party, in their currency and in
-- quetzales at their rate. A reversed document stands as it was, and its reversal in its own
-- period with the amount taken back, as the ledger has the pair.
SELECT s.nit, COALESCE(d.nombre, '') AS nombre, s.fecha,
       t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) AS documento,
       d.descripcion, COALESCE(d.idf_moneda, e.idf_moneda) AS moneda,
       CAST(IIF(d.idf_documento_revertido IS NULL, d.valor, -d.valor) AS NUMERIC(18,2)) AS valor,
       CAST(IIF(d.idf_documento_revertido IS NULL, 1, -1) * ROUND(d.valor * COALESCE(d.tasa_de_cambio, 1), 2) AS NUMERIC(18,2))
           AS valor_quetzales, s.id_documento_contable
FROM (SELECT * FROM (
        SELECT COALESCE(d.nit, 'C/F') AS nit, d.fecha, d.id_documento_contable
        FROM documentos_contables d
        JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        JOIN v_periodos_ordenados o ON o.id_periodo_mensual = d.idf_periodo_mensual
        WHERE d.idf_empresa = :empresa AND d.idf_tipo_de_documento = :documento AND d.estado_del_documento = 'A'
          AND t.lado_cxx = CAST(:lado AS CHAR(1))
          AND o.orden BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                          AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
        ROWS 2000000000) x
      ORDER BY nit, fecha, id_documento_contable) s
LEFT JOIN documentos_contables d ON d.id_documento_contable = s.id_documento_contable
LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
LEFT JOIN empresas e ON e.id_empresa = d.idf_empresa
