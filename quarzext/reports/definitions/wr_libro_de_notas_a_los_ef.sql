-- The notes to the financial statements of one fiscal year, in their numbers' order, whole;
-- the text is read as it is kept, since no text type holds the longest.
SELECT n.numero, n.titulo, n.texto, c.cuenta
FROM notas_estados_financieros n
LEFT JOIN cuentas_contables c ON c.id_cuenta_contable = n.idf_cuenta_contable
WHERE n.idf_empresa = :empresa AND n.idf_periodo_anual = :ano
ORDER BY n.numero, n.id_nota_estados_financieros
