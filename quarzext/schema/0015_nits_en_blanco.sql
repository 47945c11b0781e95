-- The check for NITs of blanks looks the few such documents up through this index instead of
-- reading every document. Firebird compares text ignoring trailing blanks, so only the
-- lengths tell a NIT of blanks from an empty one. The check's WHERE repeats this expression.
CREATE INDEX ix_documentos_nit_en_blanco ON documentos_contables
    COMPUTED BY (IIF(CHAR_LENGTH(nit) > 0 AND CHAR_LENGTH(TRIM(nit)) = 0, 1, NULL));
