-- Which accounts hold VAT is the company's word, kept on each account (iva_fiscal): 'C' crédito
-- fiscal, 'D' débito fiscal, 'N' none. Until now the program read it from the account's name,
-- missed accounts such as "Crédito fiscal" and took "IVA no acreditable (gasto)" for one, and a
-- rename changed the VAT of every old document at its next save. The next migration marks the
-- accounts once from their names, with the rule below; from then on the mark is kept and
-- changed in the chart of accounts, and a rename changes nothing.
--
-- A document in a foreign currency keeps its VAT in its own currency (iva), as its value and
-- split are, and also as its lines hold it in the company's currency (iva_en_moneda_de_la_empresa),
-- so that the VAT books print what the VAT accounts hold to the cent.
ALTER TABLE cuentas_contables ADD iva_fiscal CHAR(1) CHECK (iva_fiscal IN ('C', 'D', 'N'));
ALTER TABLE documentos_contables ADD iva_en_moneda_de_la_empresa NUMERIC(18,2);

SET TERM ^ ;

-- What an account's name and classification (1 assets, 2 liabilities, 4 and above results)
-- say of its VAT: 'C' crédito fiscal, 'D' débito fiscal, 'N' none. VAT is "IVA" (or "I.V.A.")
-- as a word, "Impuesto al Valor Agregado", "crédito fiscal" or "débito fiscal"; a withholding,
-- a VAT that is not credited ("no acreditable", "no deducible"), an expense or cost, a refund
-- and any result account are no VAT account. The side is in the name (débito, por pagar,
-- ventas; crédito, por cobrar, compras), else a liability holds débito fiscal and anything else
-- crédito fiscal. Used to mark accounts once, never to read the books.
CREATE FUNCTION fn_iva_fiscal_por_nombre (nombre VARCHAR(200), clasificacion SMALLINT) RETURNS CHAR(1) AS
    DECLARE plano VARCHAR(220);
BEGIN
    plano = UPPER(REPLACE(COALESCE(nombre, ''), '.', ''));
    plano = REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(plano, 'Á', 'A'), 'É', 'E'), 'Í', 'I'), 'Ó', 'O'), 'Ú', 'U');
    plano = REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(plano, 'á', 'A'), 'é', 'E'), 'í', 'I'), 'ó', 'O'), 'ú', 'U');
    plano = ' ' || plano || ' ';
    IF (clasificacion >= 4 OR plano CONTAINING 'RETEN' OR plano CONTAINING 'NO ACREDITABLE' OR plano CONTAINING 'NO DEDUCIBLE'
        OR plano CONTAINING 'GASTO' OR plano CONTAINING 'COSTO' OR plano CONTAINING 'DEVOLUCION') THEN
        RETURN 'N';
    IF (NOT (plano SIMILAR TO '%[^[:ALNUM:]]IVA[^[:ALNUM:]]%' OR plano CONTAINING 'IMPUESTO AL VALOR AGREGADO'
             OR plano CONTAINING 'CREDITO FISCAL' OR plano CONTAINING 'DEBITO FISCAL')) THEN
        RETURN 'N';
    IF (plano CONTAINING 'DEBITO' OR plano CONTAINING 'POR PAGAR' OR plano CONTAINING 'VENTA') THEN
        RETURN 'D';
    IF (plano CONTAINING 'CREDITO' OR plano CONTAINING 'POR COBRAR' OR plano CONTAINING 'COMPRA') THEN
        RETURN 'C';
    RETURN IIF(clasificacion = 2, 'D', 'C');
END^

SET TERM ; ^
