-- The VAT percentages a document's value may include, by key; the VAT split of a document
-- divides its taxes out of the value with them.
CREATE TABLE tasas_de_iva (
    clave VARCHAR(20) NOT NULL PRIMARY KEY,
    tasa d_tasa NOT NULL
);
