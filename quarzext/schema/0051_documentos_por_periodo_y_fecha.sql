-- A period's documents in date order: the books read their first days first, and the first page
-- then waits for a few hundred documents, not for the whole period or year.
CREATE INDEX ix_documentos_periodo_fecha ON documentos_contables (idf_periodo_mensual, fecha);
