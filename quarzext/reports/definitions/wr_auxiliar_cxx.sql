-- The side's documents per party and currency, in the document's own currency; a charge
-- raises what is owed, a credit lowers it; those before the first period come as one opening
-- row per party and currency. Without a last period, the first one alone.
SELECT s.nit, COALESCE(d.nombre, '') AS nombre, s.moneda, s.clase_de_fila, s.fecha,
       IIF(s.clase_de_fila = 0, 'Saldo anterior',
           t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12)))) AS documento,
       IIF(s.clase_de_fila = 0, '', d.descripcion) AS descripcion, s.cargo, s.abono, s.cargo - s.abono AS monto,
       IIF(s.clase_de_fila = 0, NULL, s.id_documento_contable) AS id_documento_contable
FROM (SELECT * FROM (
        SELECT y.nit, y.moneda, 0 AS clase_de_fila, CAST(NULL AS DATE) AS fecha, CAST(SUM(y.cargo) AS NUMERIC(18,2)) AS cargo,
               CAST(SUM(y.abono) AS NUMERIC(18,2)) AS abono, MAX(y.id_documento_contable) AS id_documento_contable
        FROM (SELECT COALESCE(d.nit, 'C/F') AS nit, COALESCE(d.idf_moneda, e.idf_moneda) AS moneda,
                     IIF(t.efecto_cxx = 'A', d.valor, 0) AS cargo, IIF(t.efecto_cxx = 'B', d.valor, 0) AS abono,
                     d.id_documento_contable
              FROM documentos_contables d
              JOIN empresas e ON e.id_empresa = d.idf_empresa
              JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
              JOIN v_periodos_ordenados o ON o.id_periodo_mensual = d.idf_periodo_mensual
              WHERE d.idf_empresa = :empresa AND d.estado_del_documento = 'A' AND t.lado_cxx = CAST(:lado AS CHAR(1))
                AND (COALESCE(CAST(:nit AS VARCHAR(20)), '') = '' OR d.nit = :nit)
                AND o.orden < (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)) y
        GROUP BY y.nit, y.moneda
        UNION ALL
        SELECT COALESCE(d.nit, 'C/F'), COALESCE(d.idf_moneda, e.idf_moneda), 1, d.fecha,
               IIF(t.efecto_cxx = 'A', d.valor, 0), IIF(t.efecto_cxx = 'B', d.valor, 0), d.id_documento_contable
        FROM documentos_contables d
        JOIN empresas e ON e.id_empresa = d.idf_empresa
        JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        JOIN v_periodos_ordenados o ON o.id_periodo_mensual = d.idf_periodo_mensual
        WHERE d.idf_empresa = :empresa AND d.estado_del_documento = 'A' AND t.lado_cxx = CAST(:lado AS CHAR(1))
          AND (COALESCE(CAST(:nit AS VARCHAR(20)), '') = '' OR d.nit = :nit)
          AND o.orden BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                          AND (SELECT orden FROM v_periodos_ordenados
                               WHERE id_periodo_mensual = COALESCE(CAST(:periodo_final AS VARCHAR(40)), :periodo_inicio))
        ROWS 2000000000) x
      ORDER BY nit, moneda, clase_de_fila, fecha, id_documento_contable) s
LEFT JOIN documentos_contables d ON d.id_documento_contable = s.id_documento_contable
LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
