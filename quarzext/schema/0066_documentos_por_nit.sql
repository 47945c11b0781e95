-- A company's documents by type and party, a document without NIT under 'C/F' as the
-- statements of customers and suppliers group it. The statements read one party at a time, in
-- the parties' order, through the types of their side, so that the first rows show without
-- reading the whole side, nor the other side's documents. The company, type and NIT are padded
-- to their full widths, so that no key runs into another's.
CREATE INDEX ix_documentos_empresa_nit ON documentos_contables
    COMPUTED BY (LPAD(idf_empresa, 40) || LPAD(idf_tipo_de_documento, 40) || RPAD(COALESCE(nit, 'C/F'), 20));

SET TERM ^ ;

-- The parties of a company's documents of one side ('P' or 'C') in order, each once, as the
-- statements group them (no NIT as 'C/F'), each padded to 20 characters as the index keys it;
-- with a NIT given, that one alone. Each next one is the least of the side's types' next ones in
-- the index, looked up when it is asked for: a statement that shows the first party has read
-- nothing of the others. The next key after a party's is at or after its padded NIT followed by
-- '~': a key of the same party ends there, and one of a later party is greater within its 100
-- characters.
CREATE PROCEDURE pr_nits_de_documentos (empresa d_llave, lado CHAR(1), elegido VARCHAR(20))
RETURNS (nit VARCHAR(20)) AS
DECLARE tipo d_llave;
DECLARE prefijo VARCHAR(80);
DECLARE cota VARCHAR(21) = '';
DECLARE clave VARCHAR(100);
DECLARE siguiente VARCHAR(20);
BEGIN
    IF (COALESCE(elegido, '') <> '') THEN
    BEGIN
        nit = RPAD(elegido, 20);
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
            SELECT MIN(LPAD(d.idf_empresa, 40) || LPAD(d.idf_tipo_de_documento, 40) || RPAD(COALESCE(d.nit, 'C/F'), 20))
            FROM documentos_contables d
            WHERE LPAD(d.idf_empresa, 40) || LPAD(d.idf_tipo_de_documento, 40) || RPAD(COALESCE(d.nit, 'C/F'), 20)
                  >= :prefijo || :cota
            INTO clave;
            IF (clave IS NOT NULL AND LEFT(clave, 80) = prefijo
                AND (siguiente IS NULL OR SUBSTRING(clave FROM 81 FOR 20) < siguiente)) THEN
                siguiente = RPAD(SUBSTRING(clave FROM 81 FOR 20), 20);
        END
        IF (siguiente IS NULL) THEN
            EXIT;
        nit = siguiente;
        SUSPEND;
        cota = siguiente || '~';
    END
END^

SET TERM ; ^
