-- Bank reconciliation: a document's mark names a reconciliation period of the document's own
-- company, and a period that marks point to cannot be deleted under them. A period's number
-- is its month as yyyymm.

-- The plain reference of documents to periods (its generated name looked up) gives way to the
-- one through the company.
SET TERM ^ ;
EXECUTE BLOCK AS
    DECLARE restriccion VARCHAR(63);
BEGIN
    FOR SELECT TRIM(rc.rdb$constraint_name)
        FROM rdb$relation_constraints rc
        WHERE rc.rdb$relation_name = 'DOCUMENTOS_CONTABLES' AND rc.rdb$constraint_type = 'FOREIGN KEY'
          AND EXISTS (SELECT 1 FROM rdb$index_segments s
                      WHERE s.rdb$index_name = rc.rdb$index_name AND s.rdb$field_name = 'IDF_PERIODO_CONCILIACION')
        INTO :restriccion
    DO
        EXECUTE STATEMENT 'ALTER TABLE documentos_contables DROP CONSTRAINT "' || restriccion || '"';
END^
SET TERM ; ^

-- A mark that names another company's period never was a reconciliation of this company.
UPDATE documentos_contables d SET idf_periodo_conciliacion = NULL
WHERE d.idf_periodo_conciliacion IS NOT NULL
  AND NOT EXISTS (SELECT 1 FROM periodos_conciliacion p
                  WHERE p.id_periodo_conciliacion = d.idf_periodo_conciliacion AND p.idf_empresa = d.idf_empresa);

ALTER TABLE periodos_conciliacion ADD CONSTRAINT uq_conciliacion_empresa
    UNIQUE (idf_empresa, id_periodo_conciliacion);
ALTER TABLE periodos_conciliacion ADD CONSTRAINT ck_periodos_conciliacion
    CHECK (TRIM(mes_nombre) <> '' AND MOD(numero, 100) BETWEEN 1 AND 12 AND numero / 100 BETWEEN 1900 AND 9999);
ALTER TABLE documentos_contables ADD CONSTRAINT fk_documentos_conciliacion
    FOREIGN KEY (idf_empresa, idf_periodo_conciliacion) REFERENCES periodos_conciliacion (idf_empresa, id_periodo_conciliacion);

-- A document type without its bank account takes the one that all its documents carry.
UPDATE tipos_de_documento t
SET idf_cuentabancaria = (SELECT MIN(d.idf_cuentabancaria) FROM documentos_contables d
                          WHERE d.idf_tipo_de_documento = t.id_tipo_de_documento)
WHERE t.idf_cuentabancaria IS NULL
  AND EXISTS (SELECT 1 FROM documentos_contables d WHERE d.idf_tipo_de_documento = t.id_tipo_de_documento)
  AND NOT EXISTS (SELECT 1 FROM documentos_contables d
                  WHERE d.idf_tipo_de_documento = t.id_tipo_de_documento AND d.idf_cuentabancaria IS NULL)
  AND (SELECT COUNT(DISTINCT d.idf_cuentabancaria) FROM documentos_contables d
       WHERE d.idf_tipo_de_documento = t.id_tipo_de_documento) = 1;
