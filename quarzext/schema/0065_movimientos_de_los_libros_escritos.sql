-- The periods' sums of the books written before they were kept, made from their lines. Apart from
-- the migration that makes their tables: a table takes no rows in the transaction that creates it.

SET TERM ^ ;

EXECUTE BLOCK AS
    DECLARE empresa d_llave;
BEGIN
    FOR SELECT id_empresa FROM empresas INTO :empresa DO
        EXECUTE PROCEDURE pr_rehacer_movimientos (:empresa);
END^

SET TERM ; ^
