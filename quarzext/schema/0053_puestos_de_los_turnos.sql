-- The queues' slots, made once the table exists (a migration is one transaction).
SET TERM ^ ;
EXECUTE BLOCK AS
    DECLARE c SMALLINT = 0;
    DECLARE p SMALLINT;
BEGIN
    WHILE (c < 64) DO
    BEGIN
        p = 0;
        WHILE (p < 128) DO
        BEGIN
            INSERT INTO turnos_de_periodos (cola, puesto) VALUES (:c, :p);
            p = p + 1;
        END
        c = c + 1;
    END
END^
SET TERM ; ^
