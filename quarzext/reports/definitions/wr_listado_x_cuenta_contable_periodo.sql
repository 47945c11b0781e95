-- The documents of a range of accounting periods with lines on one account or those below it, with what they move on it.
-- The lines on the account and those below it are added up per document over a narrow
-- projection, sorted on narrow keys, then each document read by its key; a voided document
-- shows "ANULADO" and no amount. The documents dated up to the end of the first period's month
-- are read through the periods' index on their dates, so that their rows come without waiting
-- for the rest; the later ones through the accounts' index.
-- The first month's end and the range's orders are read once, before the lines, as a subquery in
-- the lines' reading would be read again for every line.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, cuenta_inicial VARCHAR(40) = :cuenta_inicial,
               periodo_inicio VARCHAR(40) = :periodo_inicio, periodo_final VARCHAR(40) = :periodo_final)
RETURNS (orden BIGINT, periodo VARCHAR(200), fecha DATE, documento VARCHAR(60), nit VARCHAR(20), nombre VARCHAR(200),
         descripcion VARCHAR(500), debe NUMERIC(18,2), haber NUMERIC(18,2), documentos INTEGER,
         id_documento_contable VARCHAR(40))
AS
DECLARE fin_del_primer_mes DATE;
DECLARE orden_inicio BIGINT;
DECLARE orden_final BIGINT;
BEGIN
  SELECT DATEADD(-1 DAY TO DATEADD(1 MONTH TO DATEADD(1 - EXTRACT(DAY FROM m.mes) DAY TO m.mes)))
  FROM periodos_mensuales m WHERE m.id_periodo_mensual = :periodo_inicio INTO fin_del_primer_mes;
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio INTO orden_inicio;
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final INTO orden_final;
  FOR
    -- incluye: arbol_de_la_cuenta.sql
    SELECT s.orden, pm.nombre AS periodo, s.fecha,
           CAST(t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) AS VARCHAR(60)) AS documento,
           d.nit, d.nombre, CAST(IIF(d.estado_del_documento = 'N', 'ANULADO', d.descripcion) AS VARCHAR(500)) AS descripcion,
           s.debe, s.haber, 1 AS documentos, s.id_documento_contable
    FROM (SELECT * FROM (
            SELECT x.orden, x.fecha, x.n, x.id_documento_contable, CAST(SUM(x.debe) AS NUMERIC(18,2)) AS debe,
                   CAST(SUM(x.haber) AS NUMERIC(18,2)) AS haber
            FROM (SELECT p.orden, d.fecha, d.secuencia_mes_fiscal AS n, d.id_documento_contable,
                         IIF(d.estado_del_documento = 'N', 0, dd.debe) AS debe, IIF(d.estado_del_documento = 'N', 0, dd.haber) AS haber
                  FROM v_periodos_ordenados p
                  JOIN documentos_contables d ON d.idf_periodo_mensual = p.id_periodo_mensual
                   AND d.fecha <= :fin_del_primer_mes
                  JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
                  JOIN arbol a ON a.id_cuenta = dd.idf_cuenta_contable || ''
                  WHERE dd.idf_empresa || '' = :empresa AND p.idf_empresa = :empresa AND p.orden
                  BETWEEN :orden_inicio AND :orden_final
                  ROWS 2000000000) x
            GROUP BY x.orden, x.fecha, x.n, x.id_documento_contable) y
          ORDER BY fecha, orden, n, id_documento_contable) s
    LEFT JOIN documentos_contables d ON d.id_documento_contable = s.id_documento_contable
    LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
    LEFT JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
    UNION ALL
    SELECT s.orden, pm.nombre, s.fecha,
           CAST(t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) AS VARCHAR(60)),
           d.nit, d.nombre, CAST(IIF(d.estado_del_documento = 'N', 'ANULADO', d.descripcion) AS VARCHAR(500)),
           s.debe, s.haber, 1, s.id_documento_contable
    FROM (SELECT * FROM (
            SELECT x.orden, x.fecha, x.n, x.id_documento_contable, CAST(SUM(x.debe) AS NUMERIC(18,2)) AS debe,
                   CAST(SUM(x.haber) AS NUMERIC(18,2)) AS haber
            FROM (SELECT pa.ano * 100 + pm.correlativo AS orden, d.fecha, d.secuencia_mes_fiscal AS n, d.id_documento_contable,
                         IIF(d.estado_del_documento = 'N', 0, dd.debe) AS debe, IIF(d.estado_del_documento = 'N', 0, dd.haber) AS haber
                  FROM arbol a
                  JOIN detalles_de_documentos dd ON dd.idf_empresa = :empresa AND dd.idf_cuenta_contable = a.id_cuenta
                  -- the key as an expression, so that no plan reads every document of the range first
                  JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable || ''
                  JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
                  JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
                  WHERE d.fecha > :fin_del_primer_mes
                    AND pa.ano * 100 + pm.correlativo
                  BETWEEN :orden_inicio AND :orden_final
                  ROWS 2000000000) x
            GROUP BY x.orden, x.fecha, x.n, x.id_documento_contable) y
          ORDER BY fecha, orden, n, id_documento_contable) s
    LEFT JOIN documentos_contables d ON d.id_documento_contable = s.id_documento_contable
    LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
    LEFT JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
    INTO orden, periodo, fecha, documento, nit, nombre, descripcion, debe, haber, documentos, id_documento_contable
  DO
    SUSPEND;
END
