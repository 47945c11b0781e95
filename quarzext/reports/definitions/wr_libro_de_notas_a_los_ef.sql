-- The notes to the financial statements of one fiscal year, in their numbers' order, whole.
SELECT n.numero, n.titulo, CAST(n.texto AS VARCHAR(8000)) AS texto, c.cuenta
FROM notas_estados_financieros n
LEFT JOIN cuentas_contables c ON c.id_cuenta_contable = n.idf_cuenta_contable
WHERE n.idf_empresa = :empresa AND n.idf_periodo_anual = :ano
ORDER BY n.numero, n.id_nota_estados_financieros
