-- The ledger with each account's lines in the order of their documents' dates, then periods, so
-- that a document dated outside its period stands at its date. Otherwise as the ledger.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, periodo_inicio VARCHAR(40) = :periodo_inicio,
               periodo_final VARCHAR(40) = :periodo_final, cuenta_inicial VARCHAR(40) = :cuenta_inicial,
               cuenta_final VARCHAR(40) = :cuenta_final)
RETURNS (clase_de_fila INTEGER, cuenta VARCHAR(40), nombre_cuenta VARCHAR(200), orden INTEGER, fecha DATE,
         documento VARCHAR(60), linea INTEGER, descripcion VARCHAR(500), debe NUMERIC(18,2), haber NUMERIC(18,2),
         monto NUMERIC(18,2), id_documento_contable VARCHAR(40))
AS
DECLARE por_fecha SMALLINT = 1;
-- incluye: libro_mayor_de_cada_cuenta.sql
