-- The side's documents of one party (a document without NIT stands under 'C/F' unless one NIT
-- was asked for) up to the last period, in quetzales, for the statements. A charge counts at
-- its rate; a credit by what it applied in a charge's own currency at that charge's rate (as the
-- control account was credited, the exchange difference going elsewhere) and by the rest at its
-- own rate. A reversed document stands as it was, and its reversal in its own period on the
-- other side with the same amount, as the ledger has the pair. Those before the first period
-- have row class 0, to be added into one opening row per party. The block that includes this
-- reads the orders of the first and last periods once (orden_inicio, orden_final), as a subquery
-- here would be read again for every document.
SELECT x.nit, x.orden, x.clase_de_fila, x.fecha, IIF(x.reversion = 0, x.cargo, x.abono) AS cargo,
       IIF(x.reversion = 0, x.abono, x.cargo) AS abono, x.id_documento_contable
FROM (SELECT COALESCE(d.nit, 'C/F') AS nit, o.orden,
             IIF(o.orden < :orden_inicio, 0, 1)
                 AS clase_de_fila,
             d.fecha, IIF(d.idf_documento_revertido IS NULL, 0, 1) AS reversion,
             IIF(t.efecto_cxx = 'A', ROUND(d.valor * COALESCE(d.tasa_de_cambio, 1), 2), 0) AS cargo,
             -- both sums over the credit's applications in one reading (each names its charge)
             IIF(t.efecto_cxx = 'B',
                 (SELECT ROUND((d.valor - COALESCE(SUM(a.valor), 0)) * COALESCE(d.tasa_de_cambio, 1), 2)
                         + COALESCE(SUM(IIF(a.valor_base = a.valor, ROUND(a.valor_base * COALESCE(g.tasa_de_cambio, 1), 2),
                                            ROUND(a.valor * COALESCE(d.tasa_de_cambio, 1), 2))), 0)
                  FROM aplicaciones_de_documentos a
                  JOIN documentos_contables g ON g.id_documento_contable = a.idf_documento_aplicado
                  WHERE a.idf_documento_contable = COALESCE(d.idf_documento_revertido, d.id_documento_contable)),
                 0) AS abono,
             d.id_documento_contable
      -- incluye: documentos_de_la_parte.sql
      LEFT JOIN v_periodos_ordenados o ON o.id_periodo_mensual = d.idf_periodo_mensual
      WHERE d.estado_del_documento = 'A'
        AND (COALESCE(TRIM(:nit_pedido), '') = '' OR d.nit IS NOT NULL)
        AND o.orden <= :orden_final) x
