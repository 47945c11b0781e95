-- What the active lines of the company's periods from periodo_inicio to periodo_final add, as rows
-- m of idf_periodo_mensual, orden, idf_cuenta_contable, origen, sucursal, tipo, debe, haber and
-- lineas (one per period, account and documents' origin, branch and type that has lines), from
-- the periods' sums the database keeps as lines are written, a few thousand rows for a year
-- whatever its lines. The including statement may add a WHERE.
FROM pr_movimientos_de_periodos(:empresa, (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio) - 1,
                                (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)) m
