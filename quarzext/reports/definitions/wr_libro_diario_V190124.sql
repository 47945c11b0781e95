-- Walks the books in their order, the periods, then each period's documents (sorted on narrow
-- keys, then read by their row), then each document's lines. The first rows come at once and
-- nothing wide is ever sorted.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, periodo_inicio VARCHAR(40) = :periodo_inicio,
               periodo_final VARCHAR(40) = :periodo_final)
RETURNS (id_documento_contable VARCHAR(40), orden INTEGER, fecha DATE, documento VARCHAR(60),
         descripcion_documento VARCHAR(500), linea INTEGER, cuenta VARCHAR(40), nombre_cuenta VARCHAR(200),
         descripcion VARCHAR(500), debe NUMERIC(18,2), haber NUMERIC(18,2))
AS
DECLARE periodo VARCHAR(40);
DECLARE fila_documento CHAR(8) CHARACTER SET OCTETS;
DECLARE desde INTEGER;
DECLARE hasta INTEGER;
BEGIN
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio INTO desde;
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final INTO hasta;
  FOR SELECT id_periodo_mensual, orden FROM v_periodos_ordenados
      WHERE idf_empresa = :empresa AND orden BETWEEN :desde AND :hasta
      ORDER BY orden
      INTO periodo, orden DO
    FOR SELECT d.RDB$DB_KEY FROM documentos_contables d
        WHERE d.idf_periodo_mensual = :periodo AND d.estado_del_documento = 'A'
        ORDER BY d.fecha, d.secuencia_mes_fiscal, d.id_documento_contable
        INTO fila_documento DO
    BEGIN
      SELECT d.id_documento_contable, d.fecha,
             t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))), d.descripcion
      FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
      WHERE d.RDB$DB_KEY = :fila_documento
      INTO id_documento_contable, fecha, documento, descripcion_documento;
      -- incluye: lineas_del_documento.sql
    END
END
