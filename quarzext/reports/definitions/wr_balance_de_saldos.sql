WITH RECURSIVE arbol (id_hoja, id_cuenta) AS (
    SELECT c.id_cuenta_contable, c.id_cuenta_contable FROM cuentas_contables c WHERE c.idf_empresa = :empresa
    UNION ALL
    SELECT a.id_hoja, c.idf_cuenta_padre FROM arbol a
    JOIN cuentas_contables c ON c.id_cuenta_contable = a.id_cuenta
    WHERE c.idf_cuenta_padre IS NOT NULL
),
-- The balance at the start comes from the stored closings (pr_saldos_al_inicio), the range's
-- movements from the periods' sums the database keeps. The bounds are subqueries, read once.
movimientos (id_hoja, anterior, debe, haber) AS (
    SELECT x.id_cuenta, SUM(x.anterior), SUM(x.debe), SUM(x.haber)
    FROM (SELECT s.idf_cuenta_contable AS id_cuenta, s.saldo AS anterior, CAST(0 AS NUMERIC(18,2)) AS debe,
                 CAST(0 AS NUMERIC(18,2)) AS haber
          FROM pr_saldos_al_inicio(:empresa, (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)) s
          UNION ALL
          SELECT m.idf_cuenta_contable, 0, m.debe, m.haber
          -- incluye: movimientos_del_rango.sql
          ) x
    GROUP BY x.id_cuenta
),
saldos (id_cuenta, anterior, debe, haber, ultima_cuenta) AS (
    SELECT a.id_cuenta, SUM(m.anterior), SUM(m.debe), SUM(m.haber), MAX(h.cuenta)
    FROM movimientos m JOIN arbol a ON a.id_hoja = m.id_hoja
    JOIN cuentas_contables h ON h.id_cuenta_contable = m.id_hoja
    GROUP BY a.id_cuenta
)
SELECT raiz.cuenta AS clase, raiz.nombre AS nombre_clase, c.cuenta, c.nombre AS nombre_de_la_cuenta,
       c.nivel AS nivel_de_la_cuenta,
       CAST(s.anterior AS NUMERIC(18,2)) AS saldo_anterior, CAST(s.debe AS NUMERIC(18,2)) AS debe,
       CAST(s.haber AS NUMERIC(18,2)) AS haber, CAST(s.anterior + s.debe - s.haber AS NUMERIC(18,2)) AS saldo_final,
       s.ultima_cuenta
FROM saldos s
JOIN cuentas_contables c ON c.id_cuenta_contable = s.id_cuenta
JOIN arbol r ON r.id_hoja = c.id_cuenta_contable
JOIN cuentas_contables raiz ON raiz.id_cuenta_contable = r.id_cuenta AND raiz.nivel = 1
ORDER BY c.cuenta
