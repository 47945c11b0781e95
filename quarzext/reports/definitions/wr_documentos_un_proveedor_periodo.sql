-- The documents of one supplier or customer (its NIT) over a range of accounting periods, by type and then date.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, nit_pedido VARCHAR(20) = :nit, periodo_inicio VARCHAR(40) = :periodo_inicio,
               periodo_final VARCHAR(40) = :periodo_final)
RETURNS (orden INTEGER, periodo VARCHAR(200), fecha DATE, tipo VARCHAR(40), tipo_de_documento VARCHAR(300),
         documento VARCHAR(60), serie VARCHAR(20), nit VARCHAR(20), nombre VARCHAR(200), descripcion VARCHAR(500),
         valor NUMERIC(18,2), documentos INTEGER, id_documento_contable VARCHAR(40))
AS
DECLARE corto VARCHAR(20);
DECLARE id_tipo VARCHAR(40);
DECLARE fecha_desde DATE = DATE '0001-01-01';
DECLARE fecha_hasta DATE = DATE '9999-12-31';
DECLARE orden_desde INTEGER;
DECLARE orden_hasta INTEGER;
BEGIN
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio INTO orden_desde;
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final INTO orden_hasta;
  -- incluye: documentos_de_un_nit.sql
END
