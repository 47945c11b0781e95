-- Each document's totals (debits, credits, lines, lines on another company's accounts), so that
-- choosing a company checks its books without reading every line. The next migration fills it
-- and keeps it right with triggers, whoever writes the lines.
CREATE TABLE resumenes_de_documentos (
    idf_documento_contable d_llave NOT NULL PRIMARY KEY,
    -- the document's company; not called idf_empresa because these rows are the database's own
    -- figures, never exported, imported or deleted with a company by hand
    empresa_del_documento d_llave NOT NULL,
    debe NUMERIC(18,2) DEFAULT 0 NOT NULL,
    haber NUMERIC(18,2) DEFAULT 0 NOT NULL,
    lineas INTEGER DEFAULT 0 NOT NULL,
    lineas_con_cuenta_ajena INTEGER DEFAULT 0 NOT NULL,
    -- 'S' when debe <> haber, set as the transaction that wrote the lines commits: a flag
    -- that followed every line would leave an index entry behind at each change
    descuadrado d_bandera DEFAULT 'N' NOT NULL
);

-- The documents whose lines this transaction wrote, for the flag above.
CREATE GLOBAL TEMPORARY TABLE documentos_por_revisar (
    idf_documento_contable d_llave NOT NULL PRIMARY KEY
) ON COMMIT DELETE ROWS;
CREATE INDEX ix_resumenes_descuadrados ON resumenes_de_documentos (empresa_del_documento, descuadrado);
CREATE INDEX ix_resumenes_cuentas_ajenas ON resumenes_de_documentos (empresa_del_documento, lineas_con_cuenta_ajena);

-- Documents on another company's branch are found from the branches' side.
CREATE INDEX ix_documentos_sucursal_empresa ON documentos_contables (idf_sucursal, idf_empresa);
