-- The documents of one supplier or customer (its NIT) between two dates, by type and then date.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, nit_pedido VARCHAR(20) = :nit, fecha_desde DATE = :fecha_inicio,
               fecha_hasta DATE = :fecha_final)
RETURNS (orden INTEGER, periodo VARCHAR(200), fecha DATE, tipo VARCHAR(40), tipo_de_documento VARCHAR(300),
         documento VARCHAR(60), serie VARCHAR(20), nit VARCHAR(20), nombre VARCHAR(200), descripcion VARCHAR(500),
         valor NUMERIC(18,2), documentos INTEGER, id_documento_contable VARCHAR(40))
AS
DECLARE corto VARCHAR(20);
DECLARE id_tipo VARCHAR(40);
DECLARE orden_desde INTEGER = 0;
DECLARE orden_hasta INTEGER = 2147483647;
BEGIN
  -- incluye: documentos_de_un_nit.sql
END
