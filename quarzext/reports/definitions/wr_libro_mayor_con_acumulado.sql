-- Walks the accounts in their order and reads each account's lines after the latest stored
-- closing before the first period, sorted on narrow keys (period, date, document, line, then the
-- document's and the line's keys as bytes, so the order is total and the running balance always
-- prints the same), then read again by their row for the amounts and descriptions. Only one
-- account's lines are sorted at a time, so the first rows come at once. The account's previous
-- balance is its stored closing plus the lines before the first period; it shows before the
-- account's first line of the range, or after its lines when it has none.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, periodo_inicio VARCHAR(40) = :periodo_inicio,
               periodo_final VARCHAR(40) = :periodo_final, cuenta_inicial VARCHAR(40) = :cuenta_inicial,
               cuenta_final VARCHAR(40) = :cuenta_final)
RETURNS (clase_de_fila INTEGER, cuenta VARCHAR(40), nombre_cuenta VARCHAR(200), orden INTEGER, fecha DATE,
         documento VARCHAR(60), linea INTEGER, descripcion VARCHAR(500), debe NUMERIC(18,2), haber NUMERIC(18,2),
         monto NUMERIC(18,2), id_documento_contable VARCHAR(40))
AS
DECLARE por_fecha SMALLINT = 0;
-- incluye: libro_mayor_de_cada_cuenta.sql
