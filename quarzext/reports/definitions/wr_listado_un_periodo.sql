-- The documents of a range of accounting periods, of one bank account when one is given, each with its accounting lines.
-- The documents are sorted on narrow keys (date, period, number, then the key), each then read
-- by its row, then its lines; a voided document stands once, "ANULADO" and with no amount. The
-- periods' bounds go into variables (as subqueries they were looked up again for every document).
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa,
               periodo_inicio VARCHAR(40) = :periodo_inicio,
               periodo_final VARCHAR(40) = :periodo_final,
               cuentabancaria VARCHAR(40) = :cuentabancaria)
RETURNS (id_documento_contable VARCHAR(40), encabezado VARCHAR(700), orden INTEGER, fecha DATE, docto VARCHAR(60),
         linea INTEGER, cuenta VARCHAR(40), nombre_cuenta VARCHAR(200), descripcion VARCHAR(500),
         debe NUMERIC(18,2), haber NUMERIC(18,2))
AS
DECLARE fila_documento CHAR(8) CHARACTER SET OCTETS;
DECLARE estado CHAR(1);
DECLARE descripcion_documento VARCHAR(500);
DECLARE desde INTEGER;
DECLARE hasta INTEGER;
BEGIN
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio INTO desde;
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final INTO hasta;
  FOR SELECT s.fila, s.o FROM (
        SELECT d.RDB$DB_KEY fila, d.fecha f, pa.ano * 100 + pm.correlativo o, d.secuencia_mes_fiscal n,
               CAST(d.id_documento_contable AS VARCHAR(40) CHARACTER SET OCTETS) id_documento
        FROM documentos_contables d
        JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
        JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
        WHERE d.idf_empresa = :empresa
          AND pa.ano * 100 + pm.correlativo BETWEEN :desde AND :hasta
          AND (COALESCE(CAST(:cuentabancaria AS VARCHAR(40)), '') = '' OR d.idf_cuentabancaria = :cuentabancaria)
        ROWS 2000000000) s
      ORDER BY s.f, s.o, s.n, s.id_documento
      INTO fila_documento, orden DO
  BEGIN
    -- incluye: documento_con_sus_lineas.sql
  END
END
