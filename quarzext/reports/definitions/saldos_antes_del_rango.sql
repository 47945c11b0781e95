-- Each account's balance from the stored closings, read as i, before periodo_inicio or, when the
-- range is given backwards, after periodo_final.
FROM pr_saldos_al_inicio(:empresa, MINVALUE((SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio),
                                            (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final) + 1)) i
