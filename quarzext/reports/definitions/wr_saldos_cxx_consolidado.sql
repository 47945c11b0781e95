-- One row per party; its open charges at the date added up in quetzales at each charge's
-- rate; a party with a charge taken below zero is marked.
SELECT s.nit, COALESCE(d.nombre, '') AS nombre, s.documentos, s.saldo_quetzales,
       IIF(s.sobreaplicados > 0, 'Sobreaplicado', '') AS estado, s.id_documento_contable
FROM (SELECT * FROM (
        SELECT COALESCE(p.nit, 'C/F') AS nit, COUNT(*) AS documentos,
               CAST(SUM(ROUND(p.saldo * COALESCE(p.tasa, 1), 2)) AS NUMERIC(18,2)) AS saldo_quetzales,
               SUM(IIF(p.sobreaplicado = 'S', 1, 0)) AS sobreaplicados, MAX(p.id_documento_base) AS id_documento_contable
        FROM pr_saldos_cxx(:empresa, CAST(:lado AS CHAR(1)), :fecha_final) p
        GROUP BY 1
        ROWS 2000000000) x
      -- one row per NIT; the last charge's key only closes the order
      ORDER BY nit, id_documento_contable) s
LEFT JOIN documentos_contables d ON d.id_documento_contable = s.id_documento_contable
