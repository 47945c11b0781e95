-- The documents of every company dated in the range, counted per date and the user who entered them.
SELECT x.fecha, x.usuario, x.usuario AS orden, x.documentos
FROM (SELECT d.fecha, CAST(COALESCE(TRIM(TRAILING FROM d.usuario), '(sin usuario)') AS VARCHAR(30)) AS usuario, COUNT(*) AS documentos
      FROM documentos_contables d
      WHERE d.fecha BETWEEN :fecha_inicio AND :fecha_final
      GROUP BY 1, 2) x
ORDER BY x.fecha, orden
