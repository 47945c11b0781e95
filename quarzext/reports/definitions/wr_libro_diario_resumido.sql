-- Each period's debits and credits per account, from the periods' sums the database keeps as lines
-- are written; the names are read after, for the few rows it gives.
SELECT s.orden, s.id_periodo_mensual, pm.nombre AS periodo, c.cuenta, c.nombre AS nombre_cuenta, s.debe, s.haber
FROM (SELECT m.orden, m.idf_periodo_mensual AS id_periodo_mensual, m.idf_cuenta_contable AS id_cuenta,
             CAST(SUM(m.debe) AS NUMERIC(18,2)) AS debe, CAST(SUM(m.haber) AS NUMERIC(18,2)) AS haber
      -- incluye: movimientos_del_rango.sql
      GROUP BY m.orden, m.idf_periodo_mensual, m.idf_cuenta_contable) s
JOIN periodos_mensuales pm ON pm.id_periodo_mensual = s.id_periodo_mensual
JOIN cuentas_contables c ON c.id_cuenta_contable = s.id_cuenta
ORDER BY s.orden, c.cuenta
