-- Every asset acquired by the end of the period, per group, with what it had depreciated by
-- then and its net value; the schedule is the database's (straight line, never past cost
-- minus residual).
SELECT COALESCE(g.nombre_corto || '  ' || g.nombre, '') AS grupo, s.codigo, s.descripcion, s.fecha_de_adquisicion,
       IIF(s.fecha_de_baja IS NULL, '', 'Baja ' || s.fecha_de_baja) AS baja, s.porcentaje, s.valor_de_adquisicion,
       s.valor_residual, s.acumulada, s.valor_neto, s.id_activo_fijo
FROM (SELECT * FROM (
        SELECT p.idf_grupo_de_activos_fijos, p.codigo, p.descripcion, p.fecha_de_adquisicion, a.fecha_de_baja, p.porcentaje,
               p.valor_de_adquisicion, p.valor_residual, p.acumulada, p.valor_neto, p.idf_activo_fijo AS id_activo_fijo
        FROM pr_depreciacion(:empresa, :periodo_final) p
        JOIN activos_fijos a ON a.id_activo_fijo = p.idf_activo_fijo
        ROWS 2000000000) x
      ORDER BY idf_grupo_de_activos_fijos, codigo, id_activo_fijo) s
LEFT JOIN grupos_de_activos_fijos g ON g.id_grupo_de_activos_fijos = s.idf_grupo_de_activos_fijos
