-- A company import writes every line of its books in one transaction: counting each line into
-- its document's totals as it goes costs an update per line. Such a transaction says so with
-- the context variable RESUMENES_AL_FINAL and counts its documents once, at its end.

SET TERM ^ ;

ALTER TRIGGER tr_documentos_resumen AS
BEGIN
    IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'RESUMENES_AL_FINAL') = 'S') THEN
        EXIT;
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

ALTER TRIGGER tr_detalles_resumen AS
BEGIN
    IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'RESUMENES_AL_FINAL') = 'S') THEN
        EXIT;
    IF (UPDATING) THEN
        IF (NEW.idf_documento_contable = OLD.idf_documento_contable AND NEW.idf_cuenta_contable = OLD.idf_cuenta_contable
            AND NEW.debe = OLD.debe AND NEW.haber = OLD.haber) THEN
            EXIT;
    IF (UPDATING OR DELETING) THEN
        EXECUTE PROCEDURE pr_sumar_linea (OLD.idf_documento_contable, OLD.idf_cuenta_contable, OLD.debe, OLD.haber, -1);
    IF (INSERTING OR UPDATING) THEN
        EXECUTE PROCEDURE pr_sumar_linea (NEW.idf_documento_contable, NEW.idf_cuenta_contable, NEW.debe, NEW.haber, 1);
END^

-- The totals of a company's documents that have none, all in one pass.
CREATE PROCEDURE pr_resumir_documentos_nuevos (empresa d_llave) AS
BEGIN
    INSERT INTO resumenes_de_documentos (idf_documento_contable, empresa_del_documento, debe, haber, lineas, lineas_con_cuenta_ajena,
                                         descuadrado)
        SELECT d.id_documento_contable, d.idf_empresa, COALESCE(SUM(l.debe), 0), COALESCE(SUM(l.haber), 0),
               COUNT(l.id_detalle_de_documento), COUNT(IIF(c.idf_empresa <> d.idf_empresa, 1, NULL)),
               IIF(COALESCE(SUM(l.debe), 0) <> COALESCE(SUM(l.haber), 0), 'S', 'N')
        FROM documentos_contables d
        LEFT JOIN detalles_de_documentos l ON l.idf_documento_contable = d.id_documento_contable
        LEFT JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable
        WHERE d.idf_empresa = :empresa
          AND NOT EXISTS (SELECT 1 FROM resumenes_de_documentos r WHERE r.idf_documento_contable = d.id_documento_contable)
        GROUP BY d.id_documento_contable, d.idf_empresa;
END^

SET TERM ; ^
