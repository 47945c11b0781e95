-- A reversal names the document it mirrors; one reversal per document, even from two stations
-- at once (NULLs do not collide in a unique index).
ALTER TABLE documentos_contables ADD idf_documento_revertido d_llave
    REFERENCES documentos_contables (id_documento_contable) ON DELETE SET NULL;
CREATE UNIQUE INDEX ux_documentos_revertidos ON documentos_contables (idf_documento_revertido);

-- The fiscal year's VAT percentage; empty means the general rate of 12.
ALTER TABLE periodos_anuales ADD tasa_de_iva d_tasa;
