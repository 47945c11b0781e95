-- The documents of one type over a range of accounting periods, in date order.
-- The documents are sorted on narrow keys (the last one their key), then each is read by its
-- row; a voided one shows "ANULADO" and no amount. Those dated up to the end of the first
-- period's month are sorted apart, so that their rows come without waiting for the rest.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, tipo_elegido VARCHAR(40) = :documento,
               periodo_inicio VARCHAR(40) = :periodo_inicio, periodo_final VARCHAR(40) = :periodo_final)
RETURNS (orden INTEGER, periodo VARCHAR(200), fecha DATE, tipo VARCHAR(40), tipo_de_documento VARCHAR(300),
         documento VARCHAR(60), serie VARCHAR(20), nit VARCHAR(20), nombre VARCHAR(200), descripcion VARCHAR(500),
         valor NUMERIC(18,2), documentos INTEGER, id_documento_contable VARCHAR(40))
AS
DECLARE desde INTEGER;
DECLARE hasta INTEGER;
DECLARE primer_dia DATE;
DECLARE ultimo_dia DATE;
DECLARE parte SMALLINT = 0;
BEGIN
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio INTO desde;
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final INTO hasta;
  SELECT DATEADD(-1 DAY TO DATEADD(1 MONTH TO DATEADD(1 - EXTRACT(DAY FROM m.mes) DAY TO m.mes)))
  FROM periodos_mensuales m WHERE m.id_periodo_mensual = :periodo_inicio
  INTO ultimo_dia;
  -- the documents dated up to that day, then the rest
  primer_dia = DATE '0001-01-01';
  WHILE (parte < 2) DO
  BEGIN
    FOR SELECT s.orden, pm.nombre, s.fecha, s.tipo, t.nombre_corto || '  ' || t.nombre,
               s.tipo || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))), d.serie, d.nit, d.nombre,
               IIF(d.estado_del_documento = 'N', 'ANULADO', d.descripcion), IIF(d.estado_del_documento = 'N', 0, d.valor), 1,
               d.id_documento_contable
        FROM (SELECT * FROM (
                SELECT p.orden, d.fecha, t.nombre_corto AS tipo, d.secuencia_mes_fiscal AS n, d.id_documento_contable,
                       d.RDB$DB_KEY AS fila
                FROM v_periodos_ordenados p
                JOIN documentos_contables d ON d.idf_periodo_mensual = p.id_periodo_mensual
                 AND d.fecha BETWEEN :primer_dia AND :ultimo_dia
                JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
                WHERE p.idf_empresa = :empresa AND p.orden BETWEEN :desde AND :hasta
                  AND d.idf_empresa = :empresa AND d.idf_tipo_de_documento = :tipo_elegido
                ROWS 2000000000) x
              ORDER BY fecha, orden, n, id_documento_contable) s
        LEFT JOIN documentos_contables d ON d.RDB$DB_KEY = s.fila
        LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        LEFT JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
        INTO orden, periodo, fecha, tipo, tipo_de_documento, documento, serie, nit, nombre, descripcion, valor, documentos,
             id_documento_contable DO
      SUSPEND;
    IF (parte = 0) THEN
    BEGIN
      primer_dia = DATEADD(1 DAY TO ultimo_dia);
      ultimo_dia = DATE '9999-12-31';
    END
    parte = parte + 1;
  END
END
