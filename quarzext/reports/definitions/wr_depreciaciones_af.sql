-- The period's depreciation of every asset, per group, beside what was booked for it in the
-- period (depreciaciones_de_activos), with the accumulated depreciation and net value at its end.
SELECT COALESCE(g.nombre_corto || '  ' || g.nombre, '') AS grupo, s.codigo, s.descripcion, s.valor_de_adquisicion,
       s.valor_residual, s.cuota_mensual, s.depreciacion,
       (SELECT CAST(SUM(r.monto) AS NUMERIC(18,2)) FROM depreciaciones_de_activos r
        WHERE r.idf_activo_fijo = s.id_activo_fijo AND r.idf_periodo_mensual = :periodo_inicio) AS contabilizada,
       s.acumulada, s.valor_neto, s.id_activo_fijo
FROM (SELECT * FROM (
        SELECT p.idf_grupo_de_activos_fijos, p.codigo, p.descripcion, p.valor_de_adquisicion, p.valor_residual,
               p.cuota_mensual, p.depreciacion, p.acumulada, p.valor_neto, p.idf_activo_fijo AS id_activo_fijo
        FROM pr_depreciacion(:empresa, :periodo_inicio) p
        ROWS 2000000000) x
      ORDER BY idf_grupo_de_activos_fijos, codigo, id_activo_fijo) s
LEFT JOIN grupos_de_activos_fijos g ON g.id_grupo_de_activos_fijos = s.idf_grupo_de_activos_fijos
