-- The documents dated in the range, counted per company, date and the user who entered them.
SELECT e.nombre AS empresa, x.fecha, x.usuario, x.usuario AS orden, x.documentos
FROM (SELECT d.idf_empresa, d.fecha, CAST(COALESCE(TRIM(TRAILING FROM d.usuario), '(sin usuario)') AS VARCHAR(30)) AS usuario, COUNT(*) AS documentos
      FROM documentos_contables d
      WHERE d.fecha BETWEEN :fecha_inicio AND :fecha_final
      GROUP BY d.idf_empresa, d.fecha, 3) x
JOIN empresas e ON e.id_empresa = x.idf_empresa
ORDER BY e.nombre, x.fecha, orden
