-- Withholdings on a document (ISR and VAT, with the numbers of their certificates) and the
-- authorisation of an electronic invoice; a void sets the amounts to zero.
ALTER TABLE documentos_contables
    ADD retencion_isr d_monto DEFAULT 0 NOT NULL CHECK (retencion_isr >= 0),
    ADD retencion_iva d_monto DEFAULT 0 NOT NULL CHECK (retencion_iva >= 0),
    ADD constancia_retencion_isr VARCHAR(30),
    ADD constancia_retencion_iva VARCHAR(30),
    ADD autorizacion_fel VARCHAR(40);

-- The tax authority's class of the documents of a type (FACT, FCAM, FPEQ, FESP, NCRE, NDEB,
-- DUA ...) and the sign they carry in the VAT books: a credit note subtracts.
ALTER TABLE tipos_de_documento
    ADD clase_sat VARCHAR(10) CHECK (clase_sat = UPPER(TRIM(clase_sat)) AND clase_sat <> ''),
    ADD signo_iva SMALLINT DEFAULT 1 NOT NULL CHECK (signo_iva IN (1, -1));

-- The VAT regime of a customer or supplier; documents find their party by NIT.
ALTER TABLE clientes_y_proveedores
    ADD regimen_iva VARCHAR(10) DEFAULT 'GENERAL' NOT NULL CHECK (regimen_iva IN ('GENERAL', 'PEQUENO'));

-- The small taxpayer's rate of a fiscal year, in percent; null means 5.
ALTER TABLE periodos_anuales
    ADD tasa_pequeno_contribuyente d_tasa CHECK (tasa_pequeno_contribuyente BETWEEN 0 AND 100);

-- The tax authority's list of documents, read from its file for one comparison and gone at
-- the end of the transaction that compares.
CREATE GLOBAL TEMPORARY TABLE documentos_sat (
    serie VARCHAR(20),
    numero VARCHAR(30),
    nit VARCHAR(20),
    nombre d_nombre,
    fecha DATE,
    monto d_monto,
    iva d_monto,
    tipo VARCHAR(10),
    estado VARCHAR(20),
    autorizacion VARCHAR(40)
) ON COMMIT DELETE ROWS;
