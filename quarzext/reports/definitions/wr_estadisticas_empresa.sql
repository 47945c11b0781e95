-- Every period of the company in the books' order, with its documents and the voided ones.
SELECT p.orden, p.nombre AS periodo, pm.periodo_abierto AS abierto,
       (SELECT COUNT(*) FROM documentos_contables d WHERE d.idf_periodo_mensual = p.id_periodo_mensual) AS documentos,
       (SELECT COUNT(*) FROM documentos_contables d
        WHERE d.idf_periodo_mensual = p.id_periodo_mensual AND d.estado_del_documento = 'N') AS anulados
FROM v_periodos_ordenados p
JOIN periodos_mensuales pm ON pm.id_periodo_mensual = p.id_periodo_mensual
WHERE p.idf_empresa = :empresa
ORDER BY p.orden
