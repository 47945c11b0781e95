-- The documents of one side of each party (one NIT, or all when none is given) in national
-- currency, a charge in Cargos, a credit in Abonos, the running balance per party from what the
-- documents before the first period left, which come as one opening row. A charge counts at
-- its rate; a credit by what it applied in a charge's own currency at that charge's rate (as the
-- control account was credited) and by the rest at its own rate, as in the current statement.
-- Sorted on narrow keys, then each document read by its key.
SELECT s.nit, COALESCE(d.nombre, '') AS nombre, s.orden,
       IIF(s.clase_de_fila = 0, 'Saldo anterior', pm.nombre_corto || ' ' || pa.ano) AS periodo, s.fecha,
       IIF(s.clase_de_fila = 0, '',
           t.nombre_corto || ' ' || COALESCE(d.serie || '-', '') || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))))
           AS documento,
       IIF(s.clase_de_fila = 0, '', d.descripcion) AS descripcion, s.cargos, s.abonos, s.cargos - s.abonos AS monto,
       IIF(s.clase_de_fila = 0, NULL, s.id_documento_contable) AS id_documento_contable
FROM (SELECT * FROM (
        SELECT p.nit, p.clase_de_fila, IIF(p.clase_de_fila = 0, 0, MAX(p.orden)) AS orden,
               IIF(p.clase_de_fila = 0, CAST(NULL AS DATE), MAX(p.fecha)) AS fecha,
               CAST(SUM(p.cargo) AS NUMERIC(18,2)) AS cargos, CAST(SUM(p.abono) AS NUMERIC(18,2)) AS abonos,
               MAX(p.id_documento_contable) AS id_documento_contable
        FROM (
              -- The side's documents of each party (one NIT, or all) up to the last period, in quetzales, for
              -- the statements. A charge counts at its rate; a credit by what it applied in a charge's own
              -- currency at that charge's rate (as the control account was credited, the exchange difference
              -- going elsewhere) and by the rest at its own rate. A reversed document stands as it was, and
              -- its reversal in its own period on the other side with the same amount, as the ledger has the
              -- pair. Those before the first period have row class 0, to be added into one opening row per
              -- party.
              SELECT x.nit, x.orden, x.clase_de_fila, x.fecha, IIF(x.reversion = 0, x.cargo, x.abono) AS cargo,
                     IIF(x.reversion = 0, x.abono, x.cargo) AS abono, x.id_documento_contable
              FROM (SELECT COALESCE(d.nit, 'C/F') AS nit, o.orden,
                           IIF(o.orden < (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio), 0, 1)
                               AS clase_de_fila,
                           d.fecha, IIF(d.idf_documento_revertido IS NULL, 0, 1) AS reversion,
                           IIF(t.efecto_cxx = 'A', ROUND(d.valor * COALESCE(d.tasa_de_cambio, 1), 2), 0) AS cargo,
                           IIF(t.efecto_cxx = 'B',
                               ROUND((d.valor - COALESCE((SELECT SUM(a.valor) FROM aplicaciones_de_documentos a
                                                          WHERE a.idf_documento_contable = COALESCE(d.idf_documento_revertido,
                                                                                                    d.id_documento_contable)), 0))
                                     * COALESCE(d.tasa_de_cambio, 1), 2)
                               + COALESCE((SELECT SUM(IIF(a.valor_base = a.valor, ROUND(a.valor_base * COALESCE(g.tasa_de_cambio, 1), 2),
                                                          ROUND(a.valor * COALESCE(d.tasa_de_cambio, 1), 2)))
                                           FROM aplicaciones_de_documentos a
                                           JOIN documentos_contables g ON g.id_documento_contable = a.idf_documento_aplicado
                                           WHERE a.idf_documento_contable = COALESCE(d.idf_documento_revertido, d.id_documento_contable)), 0),
                               0) AS abono,
                           d.id_documento_contable
                    FROM documentos_contables d
                    JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
                    JOIN v_periodos_ordenados o ON o.id_periodo_mensual = d.idf_periodo_mensual
                    WHERE d.idf_empresa = :empresa AND d.estado_del_documento = 'A' AND t.lado_cxx = CAST(:lado AS CHAR(1))
                      AND (COALESCE(TRIM(CAST(:nit AS VARCHAR(20))), '') = '' OR d.nit = TRIM(CAST(:nit AS VARCHAR(20))))
                      AND o.orden <= (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)) x
              ) p
        -- the documents before the first period as one opening row per party, the others each on its own
        GROUP BY p.nit, p.clase_de_fila, IIF(p.clase_de_fila = 0, '', p.id_documento_contable)
        ROWS 2000000000) x
      ORDER BY nit, clase_de_fila, orden, fecha, id_documento_contable) s
LEFT JOIN documentos_contables d ON d.id_documento_contable = s.id_documento_contable
LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
LEFT JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
LEFT JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
