-- Each account with lines up to the last period: its movement in the range and its balance
-- before it, over a narrow projection of the lines.
SELECT c.cuenta, c.nombre AS nombre_de_la_cuenta, CAST(c.nivel AS INTEGER) AS nivel_de_la_cuenta,
       CAST(t.clasificacion AS INTEGER) AS clasificacion, CAST(m.anterior AS NUMERIC(18,2)) AS saldo_Anterior,
       CAST(m.debe AS NUMERIC(18,2)) AS debe, CAST(m.haber AS NUMERIC(18,2)) AS haber
FROM (SELECT x.id_cuenta, SUM(IIF(x.previa = 1, x.debe - x.haber, 0)) AS anterior,
             SUM(IIF(x.previa = 0, x.debe, 0)) AS debe, SUM(IIF(x.previa = 0, x.haber, 0)) AS haber
      FROM (SELECT l.idf_cuenta_contable AS id_cuenta, l.debe, l.haber,
                   IIF(l.orden < (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio),
                       1, 0) AS previa
            FROM v_lineas_contables l
            WHERE l.idf_empresa = :empresa
              AND l.orden <= (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
            ROWS 2000000000) x
      GROUP BY x.id_cuenta) m
JOIN cuentas_contables c ON c.id_cuenta_contable = m.id_cuenta
JOIN tipos_de_cuenta t ON t.id_tipo_de_cuenta = c.idf_tipo_de_cuenta
ORDER BY c.cuenta
