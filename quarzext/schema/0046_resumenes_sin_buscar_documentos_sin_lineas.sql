-- A company import says how many documents it wrote: when each of them got its totals from its
-- lines, none is left without lines, and the documents need not be read again to find one.

SET TERM ^ ;

CREATE OR ALTER PROCEDURE pr_resumir_empresa_importada (empresa d_llave, documentos BIGINT = NULL) AS
BEGIN
    INSERT INTO resumenes_de_documentos (idf_documento_contable, empresa_del_documento, debe, haber, lineas, lineas_con_cuenta_ajena,
                                         descuadrado)
        SELECT l.idf_documento_contable, :empresa, SUM(l.debe), SUM(l.haber), COUNT(*), 0,
               IIF(SUM(l.debe) <> SUM(l.haber), 'S', 'N')
        FROM detalles_de_documentos l
        WHERE l.idf_empresa = :empresa
        GROUP BY l.idf_documento_contable;
    IF (ROW_COUNT = documentos) THEN
        EXIT;
    -- documents without lines
    INSERT INTO resumenes_de_documentos (idf_documento_contable, empresa_del_documento, debe, haber, lineas, lineas_con_cuenta_ajena,
                                         descuadrado)
        SELECT d.id_documento_contable, d.idf_empresa, 0, 0, 0, 0, 'N'
        FROM documentos_contables d
        WHERE d.idf_empresa = :empresa
          AND NOT EXISTS (SELECT 1 FROM resumenes_de_documentos r WHERE r.idf_documento_contable = d.id_documento_contable);
END^

SET TERM ; ^
