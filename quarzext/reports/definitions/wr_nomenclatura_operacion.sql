-- The chart in its order, each account indented by its level; a detail ("operation") account
-- shows its number again in the right-hand column. With a level, the accounts deeper than it
-- are left out. A row opens its account's ledger for the last fiscal year.
SELECT c.cuenta, c.nombre AS nombre_de_la_cuenta, c.nivel AS nivel_de_la_cuenta, c.totalizadora,
       IIF(c.totalizadora = 'S', CAST(NULL AS VARCHAR(40)), c.cuenta) AS operacion, t.nombre AS tipo,
       a.primer_periodo AS periodo_desde, a.ultimo_periodo AS periodo_hasta
FROM cuentas_contables c
LEFT JOIN tipos_de_cuenta t ON t.id_tipo_de_cuenta = c.idf_tipo_de_cuenta
LEFT JOIN v_ultimo_ano a ON a.idf_empresa = c.idf_empresa
WHERE c.idf_empresa = :empresa AND (CAST(:nivel AS INTEGER) IS NULL OR c.nivel <= :nivel)
ORDER BY c.cuenta
