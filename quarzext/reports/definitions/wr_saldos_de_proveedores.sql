-- The side's open charges at the date, by party and document; the procedure's narrow figures
-- sorted on their keys, then each charge read by its key for its name and number. A charge
-- taken below zero stays, marked.
SELECT s.nit, COALESCE(d.nombre, '') AS nombre, s.fecha_documento AS fecha,
       t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) AS documento,
       s.fecha_de_vencimiento AS vencimiento, COALESCE(s.moneda, e.idf_moneda) AS moneda, s.original, s.aplicado, s.saldo,
       CAST(ROUND(s.saldo * COALESCE(s.tasa, 1), 2) AS NUMERIC(18,2)) AS saldo_quetzales,
       IIF(s.sobreaplicado = 'S', 'Sobreaplicado', '') AS estado, s.id_documento_base AS id_documento_contable
FROM (SELECT * FROM (
        SELECT COALESCE(p.nit, 'C/F') AS nit, p.fecha_documento, p.fecha_de_vencimiento, p.moneda, p.tasa, p.original,
               p.aplicado, p.saldo, p.sobreaplicado, p.idf_tipo_de_documento, p.id_documento_base
        FROM pr_saldos_cxx(:empresa, CAST(:lado AS CHAR(1)), :fecha_final) p
        WHERE COALESCE(CAST(:nit AS VARCHAR(20)), '') = '' OR p.nit = :nit
        ROWS 2000000000) x
      ORDER BY nit, fecha_documento, id_documento_base) s
LEFT JOIN documentos_contables d ON d.id_documento_contable = s.id_documento_base
LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = s.idf_tipo_de_documento
LEFT JOIN empresas e ON e.id_empresa = d.idf_empresa
