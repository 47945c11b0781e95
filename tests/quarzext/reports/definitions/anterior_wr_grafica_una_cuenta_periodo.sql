WITH RECURSIVE rama (id_cuenta) AS (
    SELECT c.id_cuenta_contable FROM cuentas_contables c WHERE c.idf_empresa = :empresa AND c.cuenta = :cuenta_inicial
    UNION ALL
    SELECT h.id_cuenta_contable FROM cuentas_contables h JOIN rama r ON h.idf_cuenta_padre = r.id_cuenta
),
-- The branch's balance at the start of the first period, from the stored closings.
inicial (saldo) AS (
    SELECT COALESCE(SUM(s.saldo), 0)
    FROM pr_saldos_al_inicio(:empresa, (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)) s
    JOIN rama r ON r.id_cuenta = s.idf_cuenta_contable
),
-- Grouped over a narrow projection of the branch's lines in the range (the period's order and
-- the amount).
por_periodo (orden, monto) AS (
    SELECT x.orden, SUM(x.monto)
    FROM (SELECT pa.ano * 100 + pm.correlativo AS orden, dd.debe - dd.haber AS monto
          FROM rama r
          JOIN detalles_de_documentos dd ON dd.idf_empresa = :empresa AND dd.idf_cuenta_contable = r.id_cuenta
          JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable
          JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
          JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
          WHERE d.estado_del_documento = 'A'
            AND pa.ano * 100 + pm.correlativo
                BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                    AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
          ROWS 2000000000) x
    GROUP BY x.orden
)
SELECT p.orden, p.nombre AS periodo,
       CAST(COALESCE(SUM(IIF(m.orden = p.orden, m.monto, 0)), 0) AS NUMERIC(18,2)) AS movimiento,
       CAST(i.saldo + COALESCE(SUM(m.monto), 0) AS NUMERIC(18,2)) AS saldo
FROM v_periodos_ordenados p
CROSS JOIN inicial i
LEFT JOIN por_periodo m ON m.orden <= p.orden
WHERE p.idf_empresa = :empresa
  AND p.orden BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                  AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
GROUP BY p.orden, p.nombre, i.saldo
-- a company's periods each have their own order
ORDER BY p.orden
