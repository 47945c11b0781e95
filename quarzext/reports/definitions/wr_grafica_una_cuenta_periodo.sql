-- One account and those below it, period by period over a range, each period's movement and the
-- balance at its end. The branch's movements come from the periods' sums; those from the last
-- stored closing before the range (where pr_saldos_al_inicio starts) to the range add to the
-- balance it starts with. Periods, closings and sums come as rows of one
-- list, grouped once per period and added up in order, so that nothing is read again per period.
WITH RECURSIVE rama (id_cuenta) AS (
    SELECT c.id_cuenta_contable FROM cuentas_contables c WHERE c.idf_empresa = :empresa AND c.cuenta = :cuenta_inicial
    UNION ALL
    SELECT h.id_cuenta_contable FROM cuentas_contables h JOIN rama r ON h.idf_cuenta_padre = r.id_cuenta
),
limites (desde, hasta) AS (
    SELECT (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio),
           (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
    FROM rdb$database
),
-- The company's last period with its balances stored before the range (order -1 when there is none).
base (id_periodo, orden) AS (
    SELECT b.id_periodo_mensual, COALESCE(b.orden, -1)
    FROM rdb$database
    LEFT JOIN (SELECT FIRST 1 o.id_periodo_mensual, o.orden
               FROM saldos_al_dia s
               JOIN v_periodos_ordenados o ON o.id_periodo_mensual = s.idf_periodo_mensual
               WHERE s.empresa_del_periodo = :empresa AND o.orden < (SELECT desde FROM limites)
               ORDER BY o.orden DESC) b ON 1 = 1
),
-- The branch's movements per period after that closing up to the range's end, from the periods'
-- sums the database keeps.
movimientos (id_periodo, monto) AS (
    SELECT m.idf_periodo_mensual, SUM(m.debe - m.haber)
    FROM pr_movimientos_de_periodos(:empresa, (SELECT orden FROM base), (SELECT hasta FROM limites)) m
    JOIN rama r ON r.id_cuenta = m.idf_cuenta_contable
    GROUP BY m.idf_periodo_mensual
)
SELECT y.orden, y.periodo, y.movimiento, y.saldo
FROM (SELECT x.orden, MAX(x.nombre) AS periodo, CAST(SUM(x.monto) AS NUMERIC(18,2)) AS movimiento,
             CAST(SUM(SUM(x.monto) + SUM(x.inicial)) OVER (ORDER BY x.orden) AS NUMERIC(18,2)) AS saldo
      FROM (-- every period of the range, moved or not
            SELECT p.orden, p.nombre, CAST(0 AS NUMERIC(18,2)) AS monto, CAST(0 AS NUMERIC(18,2)) AS inicial
            FROM v_periodos_ordenados p
            WHERE p.idf_empresa = :empresa
              AND p.orden BETWEEN (SELECT desde FROM limites) AND (SELECT hasta FROM limites)
            UNION ALL
            -- the branch's balances stored at that closing
            SELECT (SELECT desde FROM limites), NULL, 0, s.saldo
            FROM rama r
            JOIN saldos_de_cuentas s ON s.idf_periodo_mensual = (SELECT id_periodo FROM base) AND s.idf_cuenta_contable = r.id_cuenta
            UNION ALL
            -- the branch's movements after it, those before the range to the starting balance, in it
            -- to their period
            SELECT IIF(o.orden < (SELECT desde FROM limites), (SELECT desde FROM limites), o.orden), NULL,
                   IIF(o.orden < (SELECT desde FROM limites), 0, m.monto), IIF(o.orden < (SELECT desde FROM limites), m.monto, 0)
            FROM movimientos m
            JOIN v_periodos_ordenados o ON o.id_periodo_mensual = m.id_periodo
            WHERE o.orden > (SELECT orden FROM base) AND o.orden <= (SELECT hasta FROM limites)) x
      GROUP BY x.orden) y
-- a range whose first period is not the company's has no row of its own
WHERE y.periodo IS NOT NULL
-- a company's periods each have their own order
ORDER BY y.orden
