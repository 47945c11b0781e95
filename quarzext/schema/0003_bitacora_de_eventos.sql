-- The event log: who did what and when (choosing a company, signing in, ...). A log keeps its
-- rows when the user is deleted, so the user is not a foreign key.

CREATE TABLE bitacora_de_eventos (
    id_evento d_llave NOT NULL PRIMARY KEY,
    fecha TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
    idf_usuario VARCHAR(30),
    tipo VARCHAR(40) NOT NULL,
    dato VARCHAR(1000)
);
CREATE INDEX ix_bitacora_de_eventos_fecha ON bitacora_de_eventos (fecha);
