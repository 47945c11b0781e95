-- The documents of one bank account between two dates, by type and then date.
-- The documents are sorted on narrow keys (the last one their key), then each is read by its
-- row; a voided one shows "ANULADO" and no amount. A reversal carries its original's bank
-- account and takes its amount back, so that a cheque and its reversal add up to nothing.
-- One type at a time, and in each its first date's month apart, so that the first rows come
-- without waiting for the rest.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, cuentabancaria VARCHAR(40) = :cuentabancaria,
               fecha_inicio DATE = :fecha_inicio, fecha_final DATE = :fecha_final)
RETURNS (orden INTEGER, periodo VARCHAR(200), fecha DATE, tipo VARCHAR(40), tipo_de_documento VARCHAR(300),
         documento VARCHAR(60), serie VARCHAR(20), nit VARCHAR(20), nombre VARCHAR(200), descripcion VARCHAR(500),
         valor NUMERIC(18,2), documentos INTEGER, id_documento_contable VARCHAR(40))
AS
DECLARE corto VARCHAR(20);
DECLARE id_tipo VARCHAR(40);
DECLARE fin_del_mes DATE;
DECLARE desde DATE;
DECLARE hasta DATE;
BEGIN
  fin_del_mes = MINVALUE(DATEADD(-1 DAY TO DATEADD(1 MONTH TO DATEADD(1 - EXTRACT(DAY FROM :fecha_inicio) DAY
                                                                 TO :fecha_inicio))), :fecha_final);
  -- by the types' short names, whatever company a type is of, as the one sort took them
  FOR SELECT nombre_corto, MIN(id_tipo_de_documento) AS id_tipo FROM tipos_de_documento
      GROUP BY nombre_corto ORDER BY nombre_corto, id_tipo
      INTO corto, id_tipo DO
  BEGIN
    desde = fecha_inicio;
    hasta = fin_del_mes;
    WHILE (desde <= fecha_final) DO
    BEGIN
      FOR SELECT s.orden, pm.nombre, s.fecha, s.tipo, t.nombre_corto || '  ' || t.nombre,
                 s.tipo || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))), d.serie, d.nit, d.nombre,
                 IIF(d.estado_del_documento = 'N', 'ANULADO', d.descripcion),
                 IIF(d.estado_del_documento = 'N', 0, IIF(d.idf_documento_revertido IS NULL, d.valor, -d.valor)), 1,
                 d.id_documento_contable
          FROM (SELECT * FROM (
                  SELECT pa.ano * 100 + pm.correlativo AS orden, d.fecha, t.nombre_corto AS tipo, d.secuencia_mes_fiscal AS n,
                         d.id_documento_contable, d.RDB$DB_KEY AS fila
                  FROM tipos_de_documento t
                  JOIN documentos_contables d ON d.idf_tipo_de_documento = t.id_tipo_de_documento
                  JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
                  JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
                  WHERE t.nombre_corto = :corto
                    AND d.idf_empresa = :empresa
                    AND d.idf_cuentabancaria = :cuentabancaria
                    AND d.fecha BETWEEN :desde AND :hasta
                  ROWS 2000000000) x
                ORDER BY fecha, orden, n, id_documento_contable) s
          LEFT JOIN documentos_contables d ON d.RDB$DB_KEY = s.fila
          LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
          LEFT JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
          INTO orden, periodo, fecha, tipo, tipo_de_documento, documento, serie, nit, nombre, descripcion, valor, documentos,
               id_documento_contable DO
        SUSPEND;
      desde = DATEADD(1 DAY TO hasta);
      hasta = fecha_final;
    END
  END
END
