-- The company's posted lines from periodo_inicio to periodo_final; the including statement may
-- add more conditions to the WHERE.
-- incluye: lineas_de_la_empresa.sql
  AND pa.ano * 100 + pm.correlativo
      BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
          AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
