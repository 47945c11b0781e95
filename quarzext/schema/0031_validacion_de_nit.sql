SET TERM ^ ;
-- Whether a text is a valid Guatemalan NIT: "CF" (final consumer), or digits followed by a
-- check digit or "K" (modulus 11, weights 2, 3, 4 ... from the right). Blanks, hyphens, tabs
-- and line breaks are ignored, letters in either case. The program checks NITs with the same
-- rule in C++ (f_nit_valido); this one serves the reports that list NITs to review.
CREATE FUNCTION fn_nit_valido (nit VARCHAR(100)) RETURNS CHAR(1)
AS
    DECLARE limpio VARCHAR(100);
    DECLARE cuerpo VARCHAR(100);
    DECLARE verificador CHAR(1);
    DECLARE suma INTEGER = 0;
    DECLARE i INTEGER;
    DECLARE n INTEGER;
    DECLARE resto INTEGER;
BEGIN
    IF (nit IS NULL) THEN
        RETURN 'N';
    limpio = UPPER(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(nit, ' ', ''), '-', ''), ASCII_CHAR(9), ''), ASCII_CHAR(10), ''),
                           ASCII_CHAR(13), ''));
    IF (limpio = 'CF') THEN
        RETURN 'S';
    n = CHAR_LENGTH(limpio);
    IF (n < 2) THEN
        RETURN 'N';
    cuerpo = SUBSTRING(limpio FROM 1 FOR n - 1);
    verificador = SUBSTRING(limpio FROM n FOR 1);
    IF (NOT (cuerpo SIMILAR TO '[0-9]+') OR NOT (verificador SIMILAR TO '[0-9K]')) THEN
        RETURN 'N';
    i = 1;
    WHILE (i < n) DO
    BEGIN
        suma = suma + CAST(SUBSTRING(cuerpo FROM i FOR 1) AS INTEGER) * (n - i + 1);
        i = i + 1;
    END
    resto = MOD(11 - MOD(suma, 11), 11);
    RETURN IIF(verificador = IIF(resto = 10, 'K', CAST(resto AS CHAR(1))), 'S', 'N');
END^
SET TERM ; ^
