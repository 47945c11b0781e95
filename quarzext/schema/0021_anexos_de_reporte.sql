-- Notes a company keeps on one report (the report window's class, such as wr_nomenclatura):
-- every user of the company reads them from the report's popup; users whose rights allow
-- changes add them.
CREATE TABLE anexos_de_reporte (
    id_anexo_de_reporte d_llave NOT NULL PRIMARY KEY,
    idf_empresa d_llave NOT NULL REFERENCES empresas (id_empresa) ON DELETE CASCADE,
    clase_de_reporte VARCHAR(60) NOT NULL,
    titulo d_nombre NOT NULL,
    texto BLOB SUB_TYPE TEXT,
    -- who wrote it, as signed in; kept when the user is removed
    usuario VARCHAR(30),
    fecha TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL
);

CREATE INDEX ix_anexos_de_reporte ON anexos_de_reporte (idf_empresa, clase_de_reporte);
