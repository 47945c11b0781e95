-- The documents' NITs that fail the check digit, by company, with the count of documents that
-- carry each and one of their names. A year's documents carry few NITs: each company, type and
-- NIT is met once in the documents' index by party and checked once, and only the documents of
-- a failing one are read. Checking every document read hundreds of thousands of them to find
-- none. A document without NIT is keyed as 'C/F' in the index but is not counted here, as a NIT
-- typed 'C/F' is.

SET TERM ^ ;

-- The walk goes from key to key in the index's own order. The index keeps a key without its
-- trailing blanks, so the next key is the least at or after this one's unpadded text followed by
-- the lowest character: a key that only adds blanks is this one, and a NIT that adds a line
-- break or a tab to another is a key of its own, as the documents' own comparison makes it.
-- A bound past this key's blanks would skip those; one that took this key again would read
-- every document of it.
CREATE PROCEDURE pr_nits_invalidos_de_documentos (empresa d_llave)
RETURNS (idf_empresa d_llave, nit VARCHAR(20), nombre d_nombre, veces INTEGER) AS
DECLARE prefijo VARCHAR(40) = '';
DECLARE clave VARCHAR(100);
DECLARE cota VARCHAR(101) = '';
BEGIN
    IF (empresa IS NOT NULL) THEN
    BEGIN
        prefijo = LPAD(empresa, 40);
        cota = prefijo;
    END
    WHILE (1 = 1) DO
    BEGIN
        clave = NULL;
        SELECT MIN(LPAD(d.idf_empresa, 40) || LPAD(d.idf_tipo_de_documento, 40) || RPAD(COALESCE(d.nit, 'C/F'), 20))
        FROM documentos_contables d
        WHERE LPAD(d.idf_empresa, 40) || LPAD(d.idf_tipo_de_documento, 40) || RPAD(COALESCE(d.nit, 'C/F'), 20) >= :cota
        INTO clave;
        IF (clave IS NULL OR (prefijo <> '' AND LEFT(clave, 40) <> prefijo)) THEN
            EXIT;
        IF (fn_nit_valido(SUBSTRING(clave FROM 81 FOR 20)) = 'N') THEN
        BEGIN
            SELECT MAX(d.idf_empresa), MAX(d.nit), MAX(d.nombre), COUNT(*)
            FROM documentos_contables d
            WHERE LPAD(d.idf_empresa, 40) || LPAD(d.idf_tipo_de_documento, 40) || RPAD(COALESCE(d.nit, 'C/F'), 20) = :clave
                  AND d.nit IS NOT NULL
            INTO idf_empresa, nit, nombre, veces;
            IF (veces > 0) THEN
                SUSPEND;
        END
        cota = TRIM(TRAILING FROM clave) || ASCII_CHAR(1);
    END
END^

SET TERM ; ^
