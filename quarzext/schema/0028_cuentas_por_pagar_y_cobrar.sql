-- Payables and receivables. A document type may belong to one side, 'P' payables (suppliers)
-- or 'C' receivables (customers), with its effect there: 'A' a charge (invoice, debit note),
-- 'B' a credit (payment, credit note, withholding). A type has both or neither.
ALTER TABLE tipos_de_documento
    ADD lado_cxx CHAR(1) CHECK (lado_cxx IN ('P', 'C')),
    ADD efecto_cxx CHAR(1) CHECK (efecto_cxx IN ('A', 'B'));
ALTER TABLE tipos_de_documento ADD CONSTRAINT ck_tipos_lado_y_efecto
    CHECK ((lado_cxx IS NULL AND efecto_cxx IS NULL) OR (lado_cxx IS NOT NULL AND efecto_cxx IS NOT NULL));

-- A charge falls due on its own date, or else its party's days of credit after its date
-- (none: on its date).
ALTER TABLE documentos_contables ADD fecha_de_vencimiento DATE;
ALTER TABLE clientes_y_proveedores ADD dias_de_credito SMALLINT CHECK (dias_de_credito BETWEEN 0 AND 3660);

-- An application of a credit (idf_documento_contable) to a charge (idf_documento_aplicado):
-- valor in the credit's currency, valor_base in the charge's, on a date and in a period, by a
-- user; sobreaplicacion 'S' when the user confirmed taking the charge below zero.
ALTER TABLE aplicaciones_de_documentos
    ADD fecha DATE,
    ADD idf_periodo_mensual d_llave REFERENCES periodos_mensuales (id_periodo_mensual),
    ADD valor_base d_monto,
    ADD sobreaplicacion d_bandera DEFAULT 'N' NOT NULL,
    ADD usuario VARCHAR(30),
    ADD fecha_registro TIMESTAMP DEFAULT CURRENT_TIMESTAMP;
ALTER TABLE aplicaciones_de_documentos ADD CONSTRAINT ck_aplicaciones_a_otro
    CHECK (idf_documento_contable <> idf_documento_aplicado);
ALTER TABLE aplicaciones_de_documentos ADD CONSTRAINT ck_aplicaciones_valores
    CHECK (valor >= 0 AND (valor_base IS NULL OR valor_base >= 0));
CREATE INDEX ix_aplicaciones_fecha ON aplicaciones_de_documentos (idf_empresa, fecha);
