-- The tax authority's documents, read from its file by a report just before the report's SQL
-- joins them: each transaction sees only the rows it put in, and they go with its end.
CREATE GLOBAL TEMPORARY TABLE documentos_sat (
    fila INTEGER,
    serie VARCHAR(30),
    numero VARCHAR(40),
    nit VARCHAR(20),
    nombre VARCHAR(200),
    fecha DATE,
    monto d_monto,
    iva d_monto,
    tipo VARCHAR(30),
    estado VARCHAR(30),
    autorizacion VARCHAR(60)
) ON COMMIT DELETE ROWS;
