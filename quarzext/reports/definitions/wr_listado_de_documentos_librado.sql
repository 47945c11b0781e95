-- Every document of the company between two dates, in date order, a day at a time. Each day's
-- documents are sorted on narrow keys (period, number, then the key) and read by their rows, so
-- the first rows come at once and no sort holds more than a day; a voided one shows "ANULADO"
-- and no amount.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, fecha_inicio DATE = :fecha_inicio, fecha_final DATE = :fecha_final)
RETURNS (orden INTEGER, periodo VARCHAR(200), fecha DATE, tipo VARCHAR(20), tipo_de_documento VARCHAR(300),
         documento VARCHAR(60), serie VARCHAR(20), nit VARCHAR(20), nombre VARCHAR(200), descripcion VARCHAR(500),
         valor NUMERIC(18,2), documentos INTEGER, id_documento_contable VARCHAR(40))
AS
DECLARE dia DATE;
BEGIN
  -- day by day; a day without documents costs one look at the index
  dia = fecha_inicio;
  WHILE (dia <= fecha_final) DO
  BEGIN
    IF (EXISTS (SELECT 1 FROM documentos_contables d WHERE d.idf_empresa = :empresa AND d.fecha = :dia)) THEN
    FOR SELECT s.orden, pm.nombre, d.fecha, t.nombre_corto, CAST(t.nombre_corto || '  ' || t.nombre AS VARCHAR(300)),
               CAST(t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) AS VARCHAR(60)),
               d.serie, d.nit, d.nombre, CAST(IIF(d.estado_del_documento = 'N', 'ANULADO', d.descripcion) AS VARCHAR(500)),
               CAST(IIF(d.estado_del_documento = 'N', 0, d.valor) AS NUMERIC(18,2)), 1, d.id_documento_contable
        FROM (SELECT * FROM (
                SELECT pa.ano * 100 + pm.correlativo AS orden, d.secuencia_mes_fiscal AS n,
                       CAST(d.id_documento_contable AS VARCHAR(40) CHARACTER SET OCTETS) AS id_documento, d.RDB$DB_KEY AS fila
                FROM documentos_contables d
                JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
                JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
                WHERE d.idf_empresa = :empresa AND d.fecha = :dia
                -- a union's rows hold only its columns: the sort carries these and no more
                UNION ALL
                SELECT NULL, NULL, NULL, NULL FROM rdb$database WHERE 1 = 0) x
              ORDER BY x.orden, x.n, x.id_documento) s
        LEFT JOIN documentos_contables d ON d.RDB$DB_KEY = s.fila
        LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        LEFT JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
        INTO orden, periodo, fecha, tipo, tipo_de_documento, documento, serie, nit, nombre, descripcion, valor, documentos,
             id_documento_contable DO
      SUSPEND;
    dia = dia + 1;
  END
END
