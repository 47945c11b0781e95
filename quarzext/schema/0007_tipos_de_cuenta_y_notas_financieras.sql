-- Account types become the four-digit codes with their classification (1 assets,
-- 2 liabilities, 3 equity, 4 income, 5 costs, 6 expenses); the rows come in the next migration.
-- An account may leave its type empty and take its nearest ancestor's (v_tipo_de_cuenta).
-- The notes to the financial statements of a fiscal year get their table.

ALTER TABLE tipos_de_cuenta ADD clasificacion SMALLINT;
ALTER TABLE cuentas_contables ALTER COLUMN idf_tipo_de_cuenta DROP NOT NULL;

-- Notes are numbered within their fiscal year; a note may point at the account it explains.
CREATE TABLE notas_estados_financieros (
    id_nota_estados_financieros d_llave NOT NULL PRIMARY KEY,
    idf_empresa d_llave NOT NULL REFERENCES empresas (id_empresa) ON DELETE CASCADE,
    idf_periodo_anual d_llave NOT NULL REFERENCES periodos_anuales (id_periodo_anual) ON DELETE CASCADE,
    numero INTEGER NOT NULL CHECK (numero > 0),
    titulo d_nombre NOT NULL CHECK (TRIM(titulo) <> ''),
    texto BLOB SUB_TYPE TEXT,
    idf_cuenta_contable d_llave REFERENCES cuentas_contables (id_cuenta_contable),
    CONSTRAINT uq_notas_ef_numero UNIQUE (idf_periodo_anual, numero)
);
