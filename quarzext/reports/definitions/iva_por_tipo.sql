-- The documents of one side's VAT book that carry VAT, by type (one type, or every type when
-- none is given), over the periods. A voided document carries none. Only the amounts shown are
-- worked out per document, each in quetzales at its rate, with its sign in the book (a reversal
-- takes back what it reverses). The types are taken one name at a time, in the order the listing
-- gives them, and each one's documents sorted apart, so that the first type's rows come out
-- before the next type's documents are read.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, lado CHAR(1) = :lado, periodo_inicio VARCHAR(40) = :periodo_inicio,
               periodo_final VARCHAR(40) = :periodo_final, elegido VARCHAR(40) = :documento)
RETURNS (tipo VARCHAR(20), fecha DATE, serie VARCHAR(20), numero VARCHAR(30), nit VARCHAR(20), nombre VARCHAR(200),
         base NUMERIC(18,2), iva NUMERIC(18,2), total NUMERIC(18,2), id_documento_contable VARCHAR(40))
AS
DECLARE libro CHAR(1);
DECLARE este VARCHAR(20);
BEGIN
  libro = IIF(lado = 'P', 'C', 'V');
  -- each name once, so the names' order is total
  FOR SELECT DISTINCT t.nombre_corto AS orden FROM tipos_de_documento t
      WHERE t.libro = :libro AND (COALESCE(:elegido, '') = '' OR t.id_tipo_de_documento = :elegido)
      ORDER BY orden
      INTO este DO
    FOR SELECT x.tipo, x.fecha, x.serie, x.numero, x.nit, x.nombre, x.total - x.iva, x.iva, x.total, x.id_documento_contable
        FROM (SELECT t.nombre_corto AS tipo, d.fecha, d.serie, d.numero, d.nit, d.nombre, d.id_documento_contable,
                     t.signo_iva * IIF(d.idf_documento_revertido IS NULL, 1, -1) * CAST(ROUND(d.valor * d.tasa_de_cambio, 2) AS NUMERIC(18,2)) AS total,
                     t.signo_iva * IIF(d.idf_documento_revertido IS NULL, 1, -1) * CAST(ROUND(d.iva * d.tasa_de_cambio, 2) AS NUMERIC(18,2)) AS iva
              -- incluye: documentos_del_libro_de_iva.sql
                AND t.nombre_corto = :este AND t.libro = :libro AND d.estado_del_documento = 'A'
                AND (COALESCE(:elegido, '') = '' OR t.id_tipo_de_documento = :elegido)
              ROWS 2000000000) x
        WHERE x.iva <> 0
        ORDER BY x.fecha, x.serie, CHAR_LENGTH(TRIM(LEADING '0' FROM x.numero)), TRIM(LEADING '0' FROM x.numero), x.numero,
                 x.id_documento_contable
        INTO tipo, fecha, serie, numero, nit, nombre, base, iva, total, id_documento_contable DO
      SUSPEND;
END
