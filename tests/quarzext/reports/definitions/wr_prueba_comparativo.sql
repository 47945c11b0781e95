-- The debits of the year chosen and of the year before, per company: the open one, or every
-- company when none is open.
SELECT e.nombre AS empresa, CAST(:lado AS VARCHAR(1)) AS lado,
       CAST(COALESCE((SELECT SUM(l.debe) FROM v_lineas_contables l JOIN v_periodos_ordenados p
                      ON p.id_periodo_mensual = l.idf_periodo_mensual
                      WHERE l.idf_empresa = e.id_empresa
                        AND p.ano = (SELECT ano - 1 FROM periodos_anuales WHERE id_periodo_anual = :ano)), 0)
            AS NUMERIC(18,2)) AS anterior,
       CAST(COALESCE((SELECT SUM(l.debe) FROM v_lineas_contables l JOIN v_periodos_ordenados p
                      ON p.id_periodo_mensual = l.idf_periodo_mensual
                      WHERE l.idf_empresa = e.id_empresa
                        AND p.ano = (SELECT ano FROM periodos_anuales WHERE id_periodo_anual = :ano)), 0)
            AS NUMERIC(18,2)) AS actual
FROM empresas e
WHERE CAST(:empresa AS VARCHAR(40)) IS NULL OR e.id_empresa = :empresa
ORDER BY e.id_empresa
