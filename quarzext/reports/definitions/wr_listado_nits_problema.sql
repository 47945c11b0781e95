-- The NITs that fail the check digit (blank, spaces or a line break included), in the documents
-- and in the customers and suppliers, of the open company or, with none open, of every company.
-- The documents' NITs are checked once per company, type and NIT, and summed over the types.
SELECT e.nombre AS empresa, x.origen, x.nit, x.nombre, x.veces, e.id_empresa
FROM (SELECT d.idf_empresa, CAST('Documentos' AS VARCHAR(30)) AS origen, d.nit, MAX(d.nombre) AS nombre, SUM(d.veces) AS veces
      FROM pr_nits_invalidos_de_documentos(CAST(:empresa AS VARCHAR(40))) d
      GROUP BY d.idf_empresa, d.nit
      UNION ALL
      SELECT p.idf_empresa, CAST('Clientes y proveedores' AS VARCHAR(30)), p.nit, MAX(p.nombre), COUNT(*)
      FROM clientes_y_proveedores p
      WHERE (CAST(:empresa AS VARCHAR(40)) IS NULL OR p.idf_empresa = :empresa) AND fn_nit_valido(p.nit) = 'N'
      GROUP BY p.idf_empresa, p.nit) x
JOIN empresas e ON e.id_empresa = x.idf_empresa
ORDER BY e.nombre, x.origen, x.nit, e.id_empresa
