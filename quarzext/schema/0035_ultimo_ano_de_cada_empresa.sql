-- Each company's last fiscal year, by its first and last period: the ledger a catalogue's
-- account opens covers it.
CREATE VIEW v_ultimo_ano (idf_empresa, id_periodo_anual, primer_periodo, ultimo_periodo) AS
SELECT pa.idf_empresa, pa.id_periodo_anual,
       (SELECT FIRST 1 pm.id_periodo_mensual FROM periodos_mensuales pm
        WHERE pm.idf_periodo_anual = pa.id_periodo_anual ORDER BY pm.correlativo),
       (SELECT FIRST 1 pm.id_periodo_mensual FROM periodos_mensuales pm
        WHERE pm.idf_periodo_anual = pa.id_periodo_anual ORDER BY pm.correlativo DESC)
FROM periodos_anuales pa
WHERE pa.ano = (SELECT MAX(u.ano) FROM periodos_anuales u WHERE u.idf_empresa = pa.idf_empresa);
