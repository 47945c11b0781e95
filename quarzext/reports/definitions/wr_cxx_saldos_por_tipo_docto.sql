-- The open charges at the date added up per party and type of charge, in quetzales at each
-- charge's rate; a party is named after its last charge.
SELECT s.nit, COALESCE(d.nombre, '') AS nombre, t.nombre_corto AS tipo, s.saldo
FROM (SELECT * FROM (
        SELECT x.nit, x.id_tipo_de_documento, x.saldo, MAX(x.ultimo) OVER (PARTITION BY x.nit) AS id_documento_contable
        FROM (SELECT COALESCE(p.nit, 'C/F') AS nit, p.idf_tipo_de_documento AS id_tipo_de_documento,
                     CAST(SUM(ROUND(p.saldo * COALESCE(p.tasa, 1), 2)) AS NUMERIC(18,2)) AS saldo,
                     MAX(p.id_documento_base) AS ultimo
              FROM pr_saldos_cxx(:empresa, CAST(:lado AS CHAR(1)), :fecha_final) p
              GROUP BY 1, 2) x
        ROWS 2000000000) y
      ORDER BY nit, id_tipo_de_documento) s
LEFT JOIN documentos_contables d ON d.id_documento_contable = s.id_documento_contable
LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = s.id_tipo_de_documento
