-- A company import counts its documents' totals once, at its end: from the company's lines,
-- read once in their documents' order, rather than from each document's lines looked up in
-- turn. An imported company's lines are exactly its documents' lines: every line carries the
-- company, and a line of the file that refers to another company's document is refused
-- before the totals are counted.

SET TERM ^ ;

CREATE PROCEDURE pr_resumir_empresa_importada (empresa d_llave) AS
BEGIN
    INSERT INTO resumenes_de_documentos (idf_documento_contable, empresa_del_documento, debe, haber, lineas, lineas_con_cuenta_ajena,
                                         descuadrado)
        SELECT l.idf_documento_contable, :empresa, SUM(l.debe), SUM(l.haber), COUNT(*),
               COUNT(IIF(c.idf_empresa <> :empresa, 1, NULL)), IIF(SUM(l.debe) <> SUM(l.haber), 'S', 'N')
        FROM detalles_de_documentos l
        JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable
        WHERE l.idf_empresa = :empresa
        GROUP BY l.idf_documento_contable;
    -- documents without lines
    INSERT INTO resumenes_de_documentos (idf_documento_contable, empresa_del_documento, debe, haber, lineas, lineas_con_cuenta_ajena,
                                         descuadrado)
        SELECT d.id_documento_contable, d.idf_empresa, 0, 0, 0, 0, 'N'
        FROM documentos_contables d
        WHERE d.idf_empresa = :empresa
          AND NOT EXISTS (SELECT 1 FROM resumenes_de_documentos r WHERE r.idf_documento_contable = d.id_documento_contable);
END^

SET TERM ; ^

-- The same columns as the unique number of a document in its period, whose index serves every
-- look-up this one served; each document written kept both up to date.
DROP INDEX ix_documentos_periodo;
