-- Each account's debits and credits per period of one fiscal year, every line added into the
-- account of the chosen level above it (or its own, when it is no deeper). The year's lines are
-- grouped per account and period first, in one walk from its periods to their documents and
-- lines over a narrow projection, and only those sums are carried up the accounts; the names are
-- read after, for the few rows it gives. Each account and period gives one row with its debits,
-- its credits and their net.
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
FROM (SELECT m.id_destino, x.orden, x.id_periodo, CAST(SUM(x.debe) AS NUMERIC(18,2)) AS debe,
             CAST(SUM(x.haber) AS NUMERIC(18,2)) AS haber
      FROM (SELECT l.id_cuenta, l.orden, l.id_periodo, SUM(l.debe) AS debe, SUM(l.haber) AS haber
            FROM (SELECT dd.idf_cuenta_contable AS id_cuenta, pa.ano * 100 + pm.correlativo AS orden,
                         pm.id_periodo_mensual AS id_periodo, dd.debe, dd.haber
                  -- incluye: periodos_documentos_y_lineas.sql
                  WHERE pa.id_periodo_anual = :ano AND dd.idf_empresa = :empresa AND d.estado_del_documento = 'A'
                  ROWS 2000000000) l
            GROUP BY l.id_cuenta, l.orden, l.id_periodo) x
      JOIN sube m ON m.id_cuenta = x.id_cuenta AND m.final = 1
      GROUP BY m.id_destino, x.orden, x.id_periodo) s
JOIN cuentas_contables c ON c.id_cuenta_contable = s.id_destino
JOIN periodos_mensuales pm ON pm.id_periodo_mensual = s.id_periodo
ORDER BY c.cuenta, s.orden
