-- The documents' totals are kept by the database itself: the program, the SQL console, isql-fb
-- and an import all write through these triggers.

SET TERM ^ ;

-- Recounts one document from its lines; a document that no longer exists loses its row.
CREATE PROCEDURE pr_recontar_documento (documento d_llave) AS
BEGIN
    DELETE FROM resumenes_de_documentos WHERE idf_documento_contable = :documento;
    INSERT INTO resumenes_de_documentos (idf_documento_contable, empresa_del_documento, debe, haber, lineas, lineas_con_cuenta_ajena,
                                         descuadrado)
        SELECT d.id_documento_contable, d.idf_empresa, COALESCE(SUM(l.debe), 0), COALESCE(SUM(l.haber), 0),
               COUNT(l.id_detalle_de_documento),
               COUNT(IIF(c.idf_empresa <> d.idf_empresa, 1, NULL)),
               IIF(COALESCE(SUM(l.debe), 0) <> COALESCE(SUM(l.haber), 0), 'S', 'N')
        FROM documentos_contables d
        LEFT JOIN detalles_de_documentos l ON l.idf_documento_contable = d.id_documento_contable
        LEFT JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable
        WHERE d.id_documento_contable = :documento
        GROUP BY d.id_documento_contable, d.idf_empresa;
END^

-- Adds (signo 1) or takes away (signo -1) one line.
CREATE PROCEDURE pr_sumar_linea (documento d_llave, cuenta d_llave, debe NUMERIC(18,2), haber NUMERIC(18,2),
                                 signo SMALLINT) AS
BEGIN
    UPDATE resumenes_de_documentos r
    SET debe = debe + :signo * :debe,
        haber = haber + :signo * :haber,
        lineas = lineas + :signo,
        lineas_con_cuenta_ajena = lineas_con_cuenta_ajena
            + IIF(EXISTS (SELECT 1 FROM cuentas_contables c
                          WHERE c.id_cuenta_contable = :cuenta AND c.idf_empresa = r.empresa_del_documento), 0, :signo)
    WHERE idf_documento_contable = :documento;
    -- A document without its row (one deleted by hand) is recounted whole; one being deleted is not.
    IF (ROW_COUNT = 0 AND EXISTS (SELECT 1 FROM documentos_contables WHERE id_documento_contable = :documento)) THEN
        EXECUTE PROCEDURE pr_recontar_documento (:documento);
    UPDATE OR INSERT INTO documentos_por_revisar (idf_documento_contable) VALUES (:documento)
        MATCHING (idf_documento_contable);
END^

-- The flag of each document the transaction wrote, once, as it commits.
CREATE TRIGGER tr_resumenes_al_confirmar ON TRANSACTION COMMIT AS
    DECLARE documento d_llave;
BEGIN
    FOR SELECT idf_documento_contable FROM documentos_por_revisar INTO :documento DO
        UPDATE resumenes_de_documentos SET descuadrado = IIF(debe <> haber, 'S', 'N')
        WHERE idf_documento_contable = :documento AND descuadrado <> IIF(debe <> haber, 'S', 'N');
END^

CREATE TRIGGER tr_documentos_resumen FOR documentos_contables AFTER INSERT OR UPDATE OR DELETE AS
BEGIN
    IF (INSERTING) THEN
        UPDATE OR INSERT INTO resumenes_de_documentos (idf_documento_contable, empresa_del_documento, debe, haber, lineas,
                                                       lineas_con_cuenta_ajena)
            VALUES (NEW.id_documento_contable, NEW.idf_empresa, 0, 0, 0, 0) MATCHING (idf_documento_contable);
    ELSE IF (DELETING) THEN
        DELETE FROM resumenes_de_documentos WHERE idf_documento_contable = OLD.id_documento_contable;
    ELSE IF (NEW.id_documento_contable <> OLD.id_documento_contable OR NEW.idf_empresa <> OLD.idf_empresa) THEN
    BEGIN
        DELETE FROM resumenes_de_documentos WHERE idf_documento_contable = OLD.id_documento_contable;
        EXECUTE PROCEDURE pr_recontar_documento (NEW.id_documento_contable);
    END
END^

CREATE TRIGGER tr_detalles_resumen FOR detalles_de_documentos AFTER INSERT OR UPDATE OR DELETE AS
BEGIN
    IF (UPDATING) THEN
        IF (NEW.idf_documento_contable = OLD.idf_documento_contable AND NEW.idf_cuenta_contable = OLD.idf_cuenta_contable
            AND NEW.debe = OLD.debe AND NEW.haber = OLD.haber) THEN
            EXIT;
    IF (UPDATING OR DELETING) THEN
        EXECUTE PROCEDURE pr_sumar_linea (OLD.idf_documento_contable, OLD.idf_cuenta_contable, OLD.debe, OLD.haber, -1);
    IF (INSERTING OR UPDATING) THEN
        EXECUTE PROCEDURE pr_sumar_linea (NEW.idf_documento_contable, NEW.idf_cuenta_contable, NEW.debe, NEW.haber, 1);
END^

-- An account moved to another company changes which lines are on a foreign account.
CREATE TRIGGER tr_cuentas_resumen FOR cuentas_contables AFTER UPDATE AS
    DECLARE documento d_llave;
BEGIN
    IF (NEW.idf_empresa IS DISTINCT FROM OLD.idf_empresa) THEN
        FOR SELECT DISTINCT idf_documento_contable FROM detalles_de_documentos
            WHERE idf_cuenta_contable = NEW.id_cuenta_contable INTO :documento
        DO
            EXECUTE PROCEDURE pr_recontar_documento (:documento);
END^

SET TERM ; ^

INSERT INTO resumenes_de_documentos (idf_documento_contable, empresa_del_documento, debe, haber, lineas, lineas_con_cuenta_ajena,
                                     descuadrado)
    SELECT d.id_documento_contable, d.idf_empresa, COALESCE(SUM(l.debe), 0), COALESCE(SUM(l.haber), 0),
           COUNT(l.id_detalle_de_documento), COUNT(IIF(c.idf_empresa <> d.idf_empresa, 1, NULL)),
           IIF(COALESCE(SUM(l.debe), 0) <> COALESCE(SUM(l.haber), 0), 'S', 'N')
    FROM documentos_contables d
    LEFT JOIN detalles_de_documentos l ON l.idf_documento_contable = d.id_documento_contable
    LEFT JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable
    GROUP BY d.id_documento_contable, d.idf_empresa;
