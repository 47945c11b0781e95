-- Each account's debits and credits per period of one fiscal year, every line added into the
-- account of the chosen level above it (or its own, when it is no deeper). The figures are the
-- periods' sums the database keeps as lines are written, per account and period, and
-- only those sums are carried up the accounts; the names are read after, for the few rows it
-- gives. Each account and period gives one row with its debits, its credits and their net.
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
      FROM (SELECT p.idf_cuenta_contable AS id_cuenta, p.orden, p.idf_periodo_mensual AS id_periodo,
                   SUM(p.debe) AS debe, SUM(p.haber) AS haber
            FROM pr_movimientos_de_periodos(:empresa,
                     (SELECT MIN(orden) - 1 FROM v_periodos_ordenados WHERE idf_periodo_anual = :ano AND idf_empresa = :empresa),
                     (SELECT MAX(orden) FROM v_periodos_ordenados WHERE idf_periodo_anual = :ano AND idf_empresa = :empresa)) p
            GROUP BY p.idf_cuenta_contable, p.orden, p.idf_periodo_mensual) x
      JOIN sube m ON m.id_cuenta = x.id_cuenta AND m.final = 1
      GROUP BY m.id_destino, x.orden, x.id_periodo) s
JOIN cuentas_contables c ON c.id_cuenta_contable = s.id_destino
JOIN periodos_mensuales pm ON pm.id_periodo_mensual = s.id_periodo
ORDER BY c.cuenta, s.orden
