-- The balance sheets' figures per column, for the columns (columna, orden, base) that the
-- including statement declares before it. Each column's balance is its year's opening from the
-- stored closings plus the year's movements up to it, read once for all the columns from the
-- periods' sums (per period and account, from the first column's year on), each account then put
-- in its section.
movimientos (base, orden, idf_cuenta_contable, debe, haber) AS (
    SELECT m.orden / 100 * 100, m.orden, m.idf_cuenta_contable, SUM(m.debe), SUM(m.haber)
    FROM pr_movimientos_de_periodos(:empresa, (SELECT MIN(c.base) FROM columnas c) - 1,
                                    (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)) m
    GROUP BY m.orden, m.idf_cuenta_contable
),
saldos (columna, idf_cuenta_contable, anterior, debe, haber) AS (
    SELECT u.columna, u.idf_cuenta_contable, SUM(u.anterior), SUM(u.debe), SUM(u.haber)
    FROM (SELECT c.columna, i.idf_cuenta_contable, i.saldo AS anterior, CAST(0 AS NUMERIC(18,2)) AS debe,
                 CAST(0 AS NUMERIC(18,2)) AS haber
          FROM (SELECT DISTINCT base FROM columnas) b
          JOIN pr_saldos_al_inicio(:empresa, b.base) i ON 1 = 1
          JOIN columnas c ON c.base = b.base
          UNION ALL
          SELECT c.columna, m.idf_cuenta_contable, 0, m.debe, m.haber
          FROM columnas c
          JOIN movimientos m ON m.base = c.base AND m.orden <= c.orden
          ROWS 2000000000) u
    GROUP BY u.columna, u.idf_cuenta_contable
),
secciones (columna, idf_cuenta_contable, seccion, monto) AS (
    SELECT s.columna, s.idf_cuenta_contable,
           CASE WHEN t.clasificacion IS NULL THEN CAST('SIN_TIPO' AS VARCHAR(12))
                WHEN t.clasificacion >= 4 AND k.lado = 1 THEN CAST('RESULTADO' AS VARCHAR(12))
                WHEN t.clasificacion >= 4 THEN CAST('ANTERIORES' AS VARCHAR(12))
                -- padded as the procedure's IIF padded them ('ACTIVO    ')
                ELSE CAST(IIF(t.clasificacion = 1 OR t.idf_tipo_de_cuenta = '0003', 'ACTIVO',
                              IIF(t.clasificacion = 2, 'PASIVO', 'PATRIMONIO')) AS VARCHAR(12)) END,
           CAST(CASE WHEN t.clasificacion IS NULL THEN s.anterior + s.debe - s.haber
                     WHEN t.clasificacion >= 4 THEN IIF(k.lado = 1, s.haber - s.debe, -s.anterior)
                     WHEN t.clasificacion = 1 OR t.idf_tipo_de_cuenta = '0003' THEN s.anterior + s.debe - s.haber
                     ELSE -(s.anterior + s.debe - s.haber) END AS NUMERIC(18,2))
    FROM saldos s
    JOIN v_tipo_de_cuenta t ON t.id_cuenta_contable = s.idf_cuenta_contable
    JOIN (SELECT 1 AS lado FROM rdb$database UNION ALL SELECT 2 FROM rdb$database) k
        ON k.lado = 1 OR t.clasificacion >= 4
    WHERE t.idf_empresa = :empresa
)
