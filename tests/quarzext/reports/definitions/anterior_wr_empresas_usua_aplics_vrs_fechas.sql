-- One user's documents (by their date) and applications (by theirs) per company and date;
-- with no user given, everyone's.
SELECT e.nombre AS empresa, x.fecha, SUM(x.documentos) AS documentos, SUM(x.aplicaciones) AS aplicaciones, e.id_empresa
FROM (SELECT d.idf_empresa, d.fecha, 1 AS documentos, 0 AS aplicaciones
      FROM documentos_contables d
      WHERE d.fecha BETWEEN :fecha_inicio AND :fecha_final
        AND (COALESCE(TRIM(CAST(:usuario AS VARCHAR(30))), '') = '' OR d.usuario = TRIM(CAST(:usuario AS VARCHAR(30))))
      UNION ALL
      SELECT a.idf_empresa, a.fecha, 0, 1
      FROM aplicaciones_de_documentos a
      WHERE a.fecha BETWEEN :fecha_inicio AND :fecha_final
        AND (COALESCE(TRIM(CAST(:usuario AS VARCHAR(30))), '') = '' OR a.usuario = TRIM(CAST(:usuario AS VARCHAR(30))))) x
JOIN empresas e ON e.id_empresa = x.idf_empresa
GROUP BY e.nombre, e.id_empresa, x.fecha
ORDER BY e.nombre, x.fecha, e.id_empresa
