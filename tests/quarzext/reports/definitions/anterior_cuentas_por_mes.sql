-- Each account's debits and credits per period of one fiscal year, every line added into the
-- account of the chosen level above it (or its own, when it is no deeper), over a narrow
-- projection of the lines; the names are read after, for the few rows it gives. Each account
-- and period gives one row with its debits, its credits and their net.
WITH RECURSIVE sube (id_cuenta, id_destino, final) AS (
    SELECT c.id_cuenta_contable, c.id_cuenta_contable, IIF(c.nivel <= :nivel OR c.idf_cuenta_padre IS NULL, 1, 0)
    FROM cuentas_contables c WHERE c.idf_empresa = :empresa
    UNION ALL
    SELECT s.id_cuenta, p.id_cuenta_contable, IIF(p.nivel <= :nivel OR p.idf_cuenta_padre IS NULL, 1, 0)
    FROM sube s
    JOIN cuentas_contables c ON c.id_cuenta_contable = s.id_destino
    JOIN cuentas_contables p ON p.id_cuenta_contable = c.idf_cuenta_padre
    WHERE s.final = 0)
SELECT c.cuenta, c.nombre AS nombre_de_la_cuenta,
       s.orden, CAST(SUBSTRING(pm.nombre FROM 1 FOR 3) || ' ' || (s.orden / 100) AS VARCHAR(20)) AS periodo,
       s.debe, s.haber, CAST(s.debe - s.haber AS NUMERIC(18,2)) AS neto
FROM (SELECT x.id_destino, x.orden, x.id_periodo, CAST(SUM(x.debe) AS NUMERIC(18,2)) AS debe,
             CAST(SUM(x.haber) AS NUMERIC(18,2)) AS haber
      FROM (SELECT m.id_destino, pa.ano * 100 + pm.correlativo AS orden, pm.id_periodo_mensual AS id_periodo,
                   dd.debe, dd.haber
            FROM sube m
            JOIN detalles_de_documentos dd ON dd.idf_empresa = :empresa AND dd.idf_cuenta_contable = m.id_cuenta
            JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable
            JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
            JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
            WHERE m.final = 1 AND pm.idf_periodo_anual = :ano AND d.estado_del_documento = 'A'
            ROWS 2000000000) x
      GROUP BY x.id_destino, x.orden, x.id_periodo) s
JOIN cuentas_contables c ON c.id_cuenta_contable = s.id_destino
JOIN periodos_mensuales pm ON pm.id_periodo_mensual = s.id_periodo
ORDER BY c.cuenta, s.orden
