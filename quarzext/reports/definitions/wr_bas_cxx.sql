-- Each open charge falls in one bucket by the days past its due date at the report's date;
-- the buckets of a party add up to its open balance. Amounts in quetzales at each charge's rate.
SELECT s.nit, COALESCE(d.nombre, '') AS nombre, s.corriente, s.de_1_a_30, s.de_31_a_60, s.de_61_a_90, s.mas_de_90,
       s.total, IIF(s.sobreaplicados > 0, 'Sobreaplicado', '') AS estado, s.id_documento_contable
FROM (SELECT * FROM (
        SELECT x.nit, SUM(IIF(x.dias <= 0, x.monto, 0)) AS corriente,
               SUM(IIF(x.dias BETWEEN 1 AND 30, x.monto, 0)) AS de_1_a_30,
               SUM(IIF(x.dias BETWEEN 31 AND 60, x.monto, 0)) AS de_31_a_60,
               SUM(IIF(x.dias BETWEEN 61 AND 90, x.monto, 0)) AS de_61_a_90,
               SUM(IIF(x.dias > 90, x.monto, 0)) AS mas_de_90,
               SUM(x.monto) AS total, SUM(x.sobreaplicado) AS sobreaplicados,
               MAX(x.id_documento_base) AS id_documento_contable
        FROM (SELECT COALESCE(p.nit, 'C/F') AS nit, DATEDIFF(DAY FROM p.fecha_de_vencimiento TO p.fecha_al) AS dias,
                     CAST(ROUND(p.saldo * COALESCE(p.tasa, 1), 2) AS NUMERIC(18,2)) AS monto,
                     IIF(p.sobreaplicado = 'S', 1, 0) AS sobreaplicado, p.id_documento_base
              FROM (SELECT q.nit, q.fecha_de_vencimiento, q.saldo, q.tasa, q.sobreaplicado, q.id_documento_base,
                           CAST(:fecha_final AS DATE) AS fecha_al
                    -- the charges the amounts kept on them give, in SQL; the rest from the procedure
                    FROM v_cargos_al_dia_cxx q
                    WHERE q.idf_empresa = :empresa AND q.lado_cxx = CAST(:lado AS CHAR(1)) AND q.fecha_documento <= :fecha_final
                      AND COALESCE(q.ultima_aplicacion, q.fecha_documento) <= :fecha_final
                    UNION ALL
                    SELECT q.nit, q.fecha_de_vencimiento, q.saldo, q.tasa, q.sobreaplicado, q.id_documento_base,
                           CAST(:fecha_final AS DATE)
                    FROM pr_saldos_cxx_resto(:empresa, CAST(:lado AS CHAR(1)), :fecha_final) q) p) x
        GROUP BY x.nit
        ROWS 2000000000) y
      -- one row per NIT; the last charge's key only closes the order
      ORDER BY nit, id_documento_contable) s
LEFT JOIN documentos_contables d ON d.id_documento_contable = s.id_documento_contable
