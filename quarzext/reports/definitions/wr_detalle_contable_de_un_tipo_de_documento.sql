-- The documents of one type between two dates, each with its accounting lines.
-- The documents are sorted on narrow keys (date, period, number, then the key), each then read
-- by its row, then its lines; a voided document stands once, "ANULADO" and with no amount.
-- Those of the first date's month are sorted apart, so that their rows come without waiting
-- for the rest.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa,
               documento VARCHAR(40) = :documento,
               fecha_inicio DATE = :fecha_inicio,
               fecha_final DATE = :fecha_final)
RETURNS (id_documento_contable VARCHAR(40), encabezado VARCHAR(700), orden INTEGER, fecha DATE, docto VARCHAR(60),
         linea INTEGER, cuenta VARCHAR(40), nombre_cuenta VARCHAR(200), descripcion VARCHAR(500),
         debe NUMERIC(18,2), haber NUMERIC(18,2))
AS
DECLARE fila_documento CHAR(8) CHARACTER SET OCTETS;
DECLARE estado CHAR(1);
DECLARE descripcion_documento VARCHAR(500);
DECLARE fin_del_mes DATE;         -- the last day sorted apart
DECLARE desde DATE;
DECLARE hasta DATE;
BEGIN
  fin_del_mes = MINVALUE(DATEADD(-1 DAY TO DATEADD(1 MONTH TO DATEADD(1 - EXTRACT(DAY FROM :fecha_inicio) DAY
                                                                 TO :fecha_inicio))), :fecha_final);
  -- the first month, then the rest
  desde = fecha_inicio;
  hasta = fin_del_mes;
  WHILE (desde <= fecha_final) DO
  BEGIN
    FOR SELECT s.fila, s.o FROM (
            SELECT d.RDB$DB_KEY fila, d.fecha f, pa.ano * 100 + pm.correlativo o, d.secuencia_mes_fiscal n,
                   d.id_documento_contable id_documento
            FROM documentos_contables d
            JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
            JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
            WHERE d.idf_empresa = :empresa
              AND d.idf_tipo_de_documento = :documento
              AND d.fecha BETWEEN :desde AND :hasta
            ROWS 2000000000) s
        ORDER BY s.f, s.o, s.n, s.id_documento
        INTO fila_documento, orden DO
    BEGIN
      -- incluye: documento_con_sus_lineas.sql
    END
    desde = DATEADD(1 DAY TO hasta);
    hasta = fecha_final;
  END
END
