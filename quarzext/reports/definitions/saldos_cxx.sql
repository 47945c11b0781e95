-- The open charges of one side at a date, per party, as the balances procedure gives them, each
-- in its own currency and in quetzales at its rate, and only these add up across currencies. An
-- over-applied charge keeps its negative balance and says so.
SELECT COALESCE(p.nit, 'C/F') AS nit, COALESCE(p.nombre, '') AS nombre,
       t.nombre_corto || ' ' || COALESCE(d.serie || '-', '') || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12)))
           AS documento,
       p.fecha_documento AS fecha, p.fecha_de_vencimiento AS vencimiento, COALESCE(p.moneda, e.idf_moneda) AS moneda,
       p.original, p.aplicado, p.saldo, CAST(ROUND(p.saldo * COALESCE(p.tasa, 1), 2) AS NUMERIC(18,2)) AS saldo_quetzales,
       CAST(IIF(p.sobreaplicado = 'S', 'Sobreaplicado', '') AS VARCHAR(20)) AS marca, p.id_documento_base
FROM pr_saldos_cxx(:empresa, CAST(:lado AS CHAR(1)), :fecha_final) p
JOIN documentos_contables d ON d.id_documento_contable = p.id_documento_base
JOIN tipos_de_documento t ON t.id_tipo_de_documento = p.idf_tipo_de_documento
LEFT JOIN empresas e ON e.id_empresa = d.idf_empresa
ORDER BY p.nit, p.fecha_documento, p.id_documento_base
