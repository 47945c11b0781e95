-- The documents of a range of dates, a day at a time. Each day's documents are sorted on narrow
-- keys (type, number, then the key) with their rows' references, then read by those with their
-- debits' total (their lines found by the document's index), so the first rows come at once and no
-- sort holds more than a day.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, fecha_inicio DATE = :fecha_inicio, fecha_final DATE = :fecha_final)
RETURNS (ano SMALLINT, mes SMALLINT, periodo VARCHAR(200), fecha DATE, tipo VARCHAR(20), numero VARCHAR(30),
         descripcion VARCHAR(500), origen VARCHAR(20), estado CHAR(7), total NUMERIC(18,2))
AS
DECLARE dia DATE;
BEGIN
  -- day by day; a day without documents costs one look at the index
  dia = fecha_inicio;
  WHILE (dia <= fecha_final) DO
  BEGIN
    IF (EXISTS (SELECT 1 FROM documentos_contables d WHERE d.idf_empresa = :empresa AND d.fecha = :dia)) THEN
    FOR SELECT EXTRACT(YEAR FROM d.fecha), EXTRACT(MONTH FROM d.fecha), pm.nombre, d.fecha,
               t.nombre_corto, COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))),
               d.descripcion, o.nombre_corto, IIF(d.estado_del_documento = 'A', 'Activo', 'Anulado'),
               CAST(COALESCE((SELECT SUM(dd.debe) FROM detalles_de_documentos dd
                              WHERE dd.idf_documento_contable = d.id_documento_contable), 0) AS NUMERIC(18,2))
        FROM (SELECT * FROM (
                SELECT t.nombre_corto tipo, d.secuencia_mes_fiscal n,
                       CAST(d.id_documento_contable AS VARCHAR(40) CHARACTER SET OCTETS) id_documento, d.RDB$DB_KEY fila
                FROM documentos_contables d
                -- by the day's documents, not by each type's
                JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento || ''
                WHERE d.idf_empresa = :empresa AND d.fecha = :dia
                -- a union's rows hold only its columns: the sort carries these and no more
                UNION ALL
                SELECT NULL, NULL, NULL, NULL FROM rdb$database WHERE 1 = 0) x
              ORDER BY x.tipo, x.n, x.id_documento) s
        LEFT JOIN documentos_contables d ON d.RDB$DB_KEY = s.fila
        LEFT JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
        LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        LEFT JOIN origenes_de_documentos o ON o.id_origen_de_documento = d.idf_origen_de_documento
        INTO ano, mes, periodo, fecha, tipo, numero, descripcion, origen, estado, total DO
      SUSPEND;
    dia = dia + 1;
  END
END
