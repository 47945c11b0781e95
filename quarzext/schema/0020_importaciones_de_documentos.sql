-- Each import of documents, from a CSV file or from another company, so that a file or a
-- source already brought in is recognised and the documents of one CSV import can be removed
-- together. The source company has no foreign key: it may be deleted, or be missing in a
-- database the company is later moved to.
CREATE TABLE importaciones (
    id_importacion d_llave NOT NULL PRIMARY KEY,
    idf_empresa d_llave NOT NULL REFERENCES empresas (id_empresa) ON DELETE CASCADE,
    tipo VARCHAR(10) NOT NULL CHECK (tipo IN ('CSV', 'EMPRESA')),
    archivo VARCHAR(1000),
    sha256 CHAR(64),
    idf_empresa_origen d_llave,
    fecha_desde DATE,
    fecha_hasta DATE,
    usuario VARCHAR(30),
    fecha_registro TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
    documentos INTEGER DEFAULT 0 NOT NULL,
    lineas INTEGER DEFAULT 0 NOT NULL
);
CREATE INDEX ix_importaciones_archivo ON importaciones (idf_empresa, sha256);
CREATE INDEX ix_importaciones_origen ON importaciones (idf_empresa, idf_empresa_origen);

ALTER TABLE documentos_contables ADD idf_importacion d_llave
    REFERENCES importaciones (id_importacion) ON DELETE SET NULL;
