-- The few documents on which ISR or IVA was withheld, and those that carry fuel, by company: the
-- listings of withholdings and of fuel read them alone instead of every document of their dates.
-- A document without the withholding or the fuel has no key of its company there.
CREATE INDEX ix_documentos_con_retencion_isr ON documentos_contables
    COMPUTED BY (IIF(retencion_isr <> 0, idf_empresa, NULL));
CREATE INDEX ix_documentos_con_retencion_iva ON documentos_contables
    COMPUTED BY (IIF(retencion_iva <> 0, idf_empresa, NULL));
CREATE INDEX ix_documentos_con_combustibles ON documentos_contables
    COMPUTED BY (IIF(combustibles <> 0 OR galoness <> 0 OR galonesr <> 0 OR galonesd <> 0 OR galoneso <> 0, idf_empresa,
                     NULL));
