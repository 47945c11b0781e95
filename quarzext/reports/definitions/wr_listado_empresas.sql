SELECT e.nombre, e.nit, e.activa,
       (SELECT COUNT(*) FROM periodos_mensuales p WHERE p.idf_empresa = e.id_empresa) AS periodos,
       (SELECT COUNT(*) FROM documentos_contables d WHERE d.idf_empresa = e.id_empresa) AS documentos
FROM empresas e
ORDER BY e.nombre, e.id_empresa
