-- The few documents on which ISR or IVA was withheld, by company: the listings of withholdings
-- read them alone instead of every sale of their dates. A document without the withholding
-- has no key of its company there.
CREATE INDEX ix_documentos_con_retencion_isr ON documentos_contables
    COMPUTED BY (IIF(retencion_isr <> 0, idf_empresa, NULL));
CREATE INDEX ix_documentos_con_retencion_iva ON documentos_contables
    COMPUTED BY (IIF(retencion_iva <> 0, idf_empresa, NULL));
