-- The company of a document, of a line and of an application is checked by triggers instead of
-- a reference of its own. Each of these tables already has an index that leads with the
-- company (by date, and by account), which serves every look-up by company; the reference's
-- own index was kept up to date at every row written and never read, and cost a company
-- import of a million lines a tenth of its time.
--
-- Nothing is lost: a row must still name a company that exists, a company takes its rows with
-- it when it is deleted, and its key cannot change under them. A row of a company being
-- deleted by another station cannot slip in either: its document, its period and its account
-- are still references of their own, which the deletion has to go through.

SET TERM ^ ;
EXECUTE BLOCK AS
    DECLARE tabla VARCHAR(63);
    DECLARE restriccion VARCHAR(63);
BEGIN
    FOR SELECT TRIM(rc.rdb$relation_name), TRIM(rc.rdb$constraint_name)
        FROM rdb$relation_constraints rc
        JOIN rdb$ref_constraints r ON r.rdb$constraint_name = rc.rdb$constraint_name
        JOIN rdb$relation_constraints p ON p.rdb$constraint_name = r.rdb$const_name_uq
        WHERE rc.rdb$relation_name IN ('DOCUMENTOS_CONTABLES', 'DETALLES_DE_DOCUMENTOS', 'APLICACIONES_DE_DOCUMENTOS')
          AND rc.rdb$constraint_type = 'FOREIGN KEY' AND p.rdb$relation_name = 'EMPRESAS'
          AND (SELECT COUNT(*) FROM rdb$index_segments s WHERE s.rdb$index_name = rc.rdb$index_name) = 1
          AND EXISTS (SELECT 1 FROM rdb$index_segments s
                      WHERE s.rdb$index_name = rc.rdb$index_name AND s.rdb$field_name = 'IDF_EMPRESA')
        INTO :tabla, :restriccion
    DO
        EXECUTE STATEMENT 'ALTER TABLE ' || tabla || ' DROP CONSTRAINT "' || restriccion || '"';
END^
SET TERM ; ^

CREATE EXCEPTION ex_empresa_inexistente 'La fila es de una empresa que no existe en esta base de datos.';
CREATE EXCEPTION ex_empresa_con_movimientos
    'No se puede cambiar la llave de una empresa que ya tiene documentos, líneas o aplicaciones.';

-- A transaction that writes many rows of one company looks the company up once: the key last
-- found is kept for the transaction, and forgotten when a company is deleted or renamed. The
-- triggers compare it themselves, so that a row of the company found costs no call; this
-- looks up any other and keeps it.
SET TERM ^ ;
CREATE PROCEDURE pr_revisar_empresa (empresa d_llave) AS
    DECLARE anterior INTEGER;
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM empresas WHERE id_empresa = :empresa)) THEN
        EXCEPTION ex_empresa_inexistente;
    anterior = RDB$SET_CONTEXT('USER_TRANSACTION', 'EMPRESA_REVISADA', empresa);
END^

CREATE TRIGGER tr_documentos_empresa FOR documentos_contables BEFORE INSERT OR UPDATE POSITION 0 AS
BEGIN
    IF ((INSERTING OR NEW.idf_empresa IS DISTINCT FROM OLD.idf_empresa)
        AND NEW.idf_empresa IS DISTINCT FROM RDB$GET_CONTEXT('USER_TRANSACTION', 'EMPRESA_REVISADA')) THEN
        EXECUTE PROCEDURE pr_revisar_empresa (NEW.idf_empresa);
END^

CREATE TRIGGER tr_detalles_empresa FOR detalles_de_documentos BEFORE INSERT OR UPDATE POSITION 0 AS
BEGIN
    IF ((INSERTING OR NEW.idf_empresa IS DISTINCT FROM OLD.idf_empresa)
        AND NEW.idf_empresa IS DISTINCT FROM RDB$GET_CONTEXT('USER_TRANSACTION', 'EMPRESA_REVISADA')) THEN
        EXECUTE PROCEDURE pr_revisar_empresa (NEW.idf_empresa);
END^

CREATE TRIGGER tr_aplicaciones_empresa FOR aplicaciones_de_documentos BEFORE INSERT OR UPDATE POSITION 0 AS
BEGIN
    IF ((INSERTING OR NEW.idf_empresa IS DISTINCT FROM OLD.idf_empresa)
        AND NEW.idf_empresa IS DISTINCT FROM RDB$GET_CONTEXT('USER_TRANSACTION', 'EMPRESA_REVISADA')) THEN
        EXECUTE PROCEDURE pr_revisar_empresa (NEW.idf_empresa);
END^

-- What the references did for the company: its rows go with it, before its other tables'
-- rows (its periods, its accounts) go by their own references; its key stays while it has any.
CREATE TRIGGER tr_empresas_filas FOR empresas BEFORE UPDATE OR DELETE POSITION 0 AS
    DECLARE anterior INTEGER;
BEGIN
    anterior = RDB$SET_CONTEXT('USER_TRANSACTION', 'EMPRESA_REVISADA', NULL);
    IF (UPDATING) THEN
    BEGIN
        IF (NEW.id_empresa IS DISTINCT FROM OLD.id_empresa
            AND (EXISTS (SELECT 1 FROM documentos_contables WHERE idf_empresa = OLD.id_empresa)
                 OR EXISTS (SELECT 1 FROM detalles_de_documentos WHERE idf_empresa = OLD.id_empresa)
                 OR EXISTS (SELECT 1 FROM aplicaciones_de_documentos WHERE idf_empresa = OLD.id_empresa))) THEN
            EXCEPTION ex_empresa_con_movimientos;
        EXIT;
    END
    DELETE FROM aplicaciones_de_documentos WHERE idf_empresa = OLD.id_empresa;
    DELETE FROM detalles_de_documentos WHERE idf_empresa = OLD.id_empresa;
    DELETE FROM documentos_contables WHERE idf_empresa = OLD.id_empresa;
END^
SET TERM ; ^
