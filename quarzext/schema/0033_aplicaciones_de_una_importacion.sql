-- A company file brings each document's applied amounts with it: the applications that an
-- import writes (it leaves the documents' totals to its end) add nothing to them a second time.
SET TERM ^ ;
ALTER TRIGGER tr_aplicaciones_montos AS
BEGIN
    IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'RESUMENES_AL_FINAL') = 'S') THEN
        EXIT;
    IF (UPDATING) THEN
        IF (NEW.idf_documento_contable = OLD.idf_documento_contable AND NEW.idf_documento_aplicado = OLD.idf_documento_aplicado
            AND NEW.valor = OLD.valor AND NEW.valor_base = OLD.valor_base) THEN
            EXIT;
    IF (UPDATING OR DELETING) THEN
        EXECUTE PROCEDURE pr_sumar_aplicacion (OLD.idf_documento_contable, OLD.idf_documento_aplicado, -OLD.valor,
                                               -OLD.valor_base);
    IF (INSERTING OR UPDATING) THEN
        EXECUTE PROCEDURE pr_sumar_aplicacion (NEW.idf_documento_contable, NEW.idf_documento_aplicado, NEW.valor,
                                               NEW.valor_base);
END^
SET TERM ; ^
