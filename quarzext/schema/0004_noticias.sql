-- Entries of the news list that the older frame shows at its right edge: a title and the
-- web address the entry links to.
CREATE TABLE noticias (
    id_noticia d_llave NOT NULL PRIMARY KEY,
    titulo d_nombre NOT NULL,
    link VARCHAR(500),
    fecha DATE
);
