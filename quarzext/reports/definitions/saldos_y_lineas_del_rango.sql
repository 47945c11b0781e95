-- Each account's balance before the range and the range's movements, as rows x of cuenta,
-- anterior, debe and haber, grouped per account. The text ends after the movements' FROM, so that
-- the including statement may add movimientos_sin_el_cierre.sql there; it then closes the rows x
-- with ROWS 2000000000 and the grouping with GROUP BY x.cuenta.
SELECT x.cuenta AS idf_cuenta_contable, SUM(x.anterior) AS anterior, SUM(x.debe) AS debe, SUM(x.haber) AS haber
FROM (SELECT i.idf_cuenta_contable AS cuenta, i.saldo AS anterior, CAST(0 AS NUMERIC(18,2)) AS debe,
             CAST(0 AS NUMERIC(18,2)) AS haber
      -- incluye: saldos_antes_del_rango.sql
      UNION ALL
      SELECT m.idf_cuenta_contable, 0, m.debe, m.haber
      -- incluye: movimientos_del_rango.sql
