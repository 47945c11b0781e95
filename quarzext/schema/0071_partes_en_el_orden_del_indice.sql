-- The parties of the statements of customers and suppliers are walked in the index's own order.
-- The index keeps a key without its trailing blanks, so a NIT that adds a line break or a tab to
-- another sorts after it there, though before it when the two are compared: the walk, which
-- went past a party's padded NIT, skipped such a party, and its documents were missing from
-- every statement. The next party is now the least at or after this one's unpadded NIT followed
-- by the lowest character, in every type of the side, and the types' next ones are compared as
-- the index orders them. Parties without such characters keep their order.

SET TERM ^ ;

CREATE OR ALTER PROCEDURE pr_nits_de_documentos (empresa d_llave, lado CHAR(1), elegido VARCHAR(20))
RETURNS (nit VARCHAR(20)) AS
DECLARE tipo d_llave;
DECLARE prefijo VARCHAR(80);
DECLARE cota VARCHAR(21) = '';
DECLARE clave VARCHAR(100);
DECLARE candidato VARCHAR(20);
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
            IF (clave IS NOT NULL AND LEFT(clave, 80) = prefijo) THEN
            BEGIN
                -- Unpadded, one NIT that begins the other comes first; otherwise their first
                -- different character orders them, the same in the index as compared.
                candidato = TRIM(TRAILING FROM SUBSTRING(clave FROM 81 FOR 20));
                IF (siguiente IS NULL) THEN
                    siguiente = candidato;
                ELSE IF (candidato <> siguiente AND NOT (candidato STARTING WITH siguiente)
                         AND (siguiente STARTING WITH candidato OR candidato < siguiente)) THEN
                    siguiente = candidato;
            END
        END
        IF (siguiente IS NULL) THEN
            EXIT;
        nit = RPAD(siguiente, 20);
        SUSPEND;
        cota = siguiente || ASCII_CHAR(1);
    END
END^

SET TERM ; ^
