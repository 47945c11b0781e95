-- The company's active documents of the periods from periodo_inicio to periodo_final, each with
-- its year (pa), month (pm) and type (t). The few types are matched in memory rather than looked
-- up for each document. The caller adds its own conditions on the type after these.
FROM periodos_anuales pa
JOIN periodos_mensuales pm ON pm.idf_periodo_anual = pa.id_periodo_anual
JOIN documentos_contables d ON d.idf_empresa = :empresa AND d.idf_periodo_mensual = pm.id_periodo_mensual
JOIN tipos_de_documento t ON t.id_tipo_de_documento || '' = d.idf_tipo_de_documento || ''
WHERE pa.idf_empresa = :empresa AND d.estado_del_documento = 'A'
  AND pa.ano * 100 + pm.correlativo
      BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
          AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
