-- Each branch of the company's sales (those without one first, then by code, name and key),
-- and in each every calendar month in which the documents of the periods from desde to hasta
-- are dated, for a block that declares rama and mes and has empresa and sucursal (blank: all).
FOR SELECT id_sucursal
    FROM (SELECT CAST(NULL AS VARCHAR(40)) AS id_sucursal, CAST(NULL AS VARCHAR(20)) AS sucursal,
                 CAST(NULL AS VARCHAR(200)) AS nombre
          FROM rdb$database
          UNION ALL
          SELECT id_sucursal, sucursal, nombre FROM sucursales) r
    WHERE COALESCE(:sucursal, '') = '' OR r.id_sucursal = :sucursal
    ORDER BY sucursal, nombre, id_sucursal
    INTO rama DO
-- documents without a branch are looked for first (the index on the branch holds them)
IF (rama IS NOT NULL OR EXISTS (SELECT 1 FROM documentos_contables d WHERE d.idf_sucursal IS NULL AND d.idf_empresa = :empresa))
THEN
FOR SELECT mes FROM pr_meses_de_documentos(:empresa, :desde, :hasta) INTO mes DO
