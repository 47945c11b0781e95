-- A company's documents by type, party and period, a document without NIT under 'C/F' as the
-- statements of customers and suppliers group it. The statements read one party at a time, in
-- the parties' order, through the types of their side, and a party a period at a time where
-- they list by period, so that the first rows show without reading the whole side, nor the
-- other side's documents. The company, type and NIT are padded to their full widths: one
-- party's keys of a type are those between its prefix and the prefix followed by '~' (after any
-- character a period's key begins with), and no key runs into another's.
CREATE INDEX ix_documentos_empresa_nit ON documentos_contables
    COMPUTED BY (LPAD(idf_empresa, 40) || LPAD(idf_tipo_de_documento, 40) || RPAD(COALESCE(nit, 'C/F'), 20)
                 || idf_periodo_mensual);

SET TERM ^ ;

-- The parties of a company's documents of one side ('P' or 'C') in order, each once, as the
-- statements group them (no NIT as 'C/F'); with a NIT given, that one alone. Each next one is
-- the least of the side's types' next ones in the index, looked up when it is asked for: a
-- statement that shows the first party has read nothing of the others.
CREATE PROCEDURE pr_nits_de_documentos (empresa d_llave, lado CHAR(1), elegido VARCHAR(20))
RETURNS (nit VARCHAR(20)) AS
DECLARE tipo d_llave;
DECLARE prefijo VARCHAR(80);
DECLARE cota VARCHAR(21) = '';
DECLARE clave VARCHAR(200);
DECLARE siguiente VARCHAR(20);
BEGIN
    IF (COALESCE(elegido, '') <> '') THEN
    BEGIN
        nit = elegido;
        SUSPEND;
        EXIT;
    END
    WHILE (1 = 1) DO
    BEGIN
        siguiente = NULL;
        FOR SELECT id_tipo_de_documento FROM tipos_de_documento WHERE lado_cxx = :lado INTO tipo DO
        BEGIN
            prefijo = LPAD(empresa, 40) || LPAD(tipo, 40);
            clave = NULL;
            SELECT MIN(LPAD(d.idf_empresa, 40) || LPAD(d.idf_tipo_de_documento, 40) || RPAD(COALESCE(d.nit, 'C/F'), 20)
                       || d.idf_periodo_mensual)
            FROM documentos_contables d
            WHERE LPAD(d.idf_empresa, 40) || LPAD(d.idf_tipo_de_documento, 40) || RPAD(COALESCE(d.nit, 'C/F'), 20)
                  || d.idf_periodo_mensual >= :prefijo || :cota
            INTO clave;
            IF (clave IS NOT NULL AND LEFT(clave, 80) = prefijo
                AND (siguiente IS NULL OR SUBSTRING(clave FROM 81 FOR 20) < RPAD(siguiente, 20))) THEN
                siguiente = TRIM(TRAILING FROM SUBSTRING(clave FROM 81 FOR 20));
        END
        IF (siguiente IS NULL) THEN
            EXIT;
        nit = siguiente;
        SUSPEND;
        cota = RPAD(siguiente, 20) || '~';
    END
END^

SET TERM ; ^
