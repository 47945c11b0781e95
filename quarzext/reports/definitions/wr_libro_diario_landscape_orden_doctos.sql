-- The range's documents sorted on narrow keys (date, period, number, then the key), each then
-- read by its row, then its lines. A document dated outside its period stands at its date.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, periodo_inicio VARCHAR(40) = :periodo_inicio,
               periodo_final VARCHAR(40) = :periodo_final)
RETURNS (id_documento_contable VARCHAR(40), orden INTEGER, fecha DATE, documento VARCHAR(60),
         descripcion_documento VARCHAR(500), linea INTEGER, cuenta VARCHAR(40), nombre_cuenta VARCHAR(200),
         descripcion VARCHAR(500), debe NUMERIC(18,2), haber NUMERIC(18,2))
AS
DECLARE fila_documento CHAR(8) CHARACTER SET OCTETS;
DECLARE desde INTEGER;
DECLARE hasta INTEGER;
BEGIN
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio INTO desde;
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final INTO hasta;
  FOR SELECT s.fila, s.o FROM (
        SELECT d.RDB$DB_KEY fila, d.fecha f, pa.ano * 100 + pm.correlativo o, d.secuencia_mes_fiscal n,
               d.id_documento_contable id_documento
        FROM periodos_anuales pa
        JOIN periodos_mensuales pm ON pm.idf_periodo_anual = pa.id_periodo_anual
        JOIN documentos_contables d ON d.idf_periodo_mensual = pm.id_periodo_mensual
        WHERE pa.idf_empresa = :empresa AND d.estado_del_documento = 'A'
          AND pa.ano * 100 + pm.correlativo BETWEEN :desde AND :hasta
        ROWS 2000000000) s
      ORDER BY s.f, s.o, s.n, s.id_documento
      INTO fila_documento, orden DO
  BEGIN
    SELECT d.id_documento_contable, d.fecha,
           t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))), d.descripcion
    FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
    WHERE d.RDB$DB_KEY = :fila_documento
    INTO id_documento_contable, fecha, documento, descripcion_documento;
    -- incluye: lineas_del_documento.sql
  END
END
