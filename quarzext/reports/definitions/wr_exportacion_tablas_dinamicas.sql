-- The range's active documents' lines with their accounts' first two levels, a day at a time.
-- Each day's lines are sorted on narrow keys (type, number, document, line, then the line's key)
-- with their rows' references and their accounts' level-1 and level-2 accounts, then read by
-- those, so the first rows come at once and no sort holds more than a day.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, fecha_inicio DATE = :fecha_inicio, fecha_final DATE = :fecha_final)
RETURNS (ano SMALLINT, mes SMALLINT, periodo VARCHAR(200), fecha DATE, tipo VARCHAR(20), numero VARCHAR(30),
         descripcion VARCHAR(500), origen VARCHAR(20), estado CHAR(7), codigo VARCHAR(40), nombre_cuenta VARCHAR(200),
         cuenta_nivel_1 VARCHAR(40), nombre_nivel_1 VARCHAR(200), cuenta_nivel_2 VARCHAR(40), nombre_nivel_2 VARCHAR(200),
         debe NUMERIC(18,2), haber NUMERIC(18,2), neto NUMERIC(18,2))
AS
DECLARE dia DATE;
BEGIN
  -- day by day; a day without documents costs one look at the index
  dia = fecha_inicio;
  WHILE (dia <= fecha_final) DO
  BEGIN
    IF (EXISTS (SELECT 1 FROM documentos_contables d WHERE d.idf_empresa = :empresa AND d.fecha = :dia)) THEN
    FOR WITH RECURSIVE arbol (id_hoja, id_cuenta) AS (
          SELECT c.id_cuenta_contable, c.id_cuenta_contable FROM cuentas_contables c WHERE c.idf_empresa = :empresa
          UNION ALL
          SELECT a.id_hoja, c.idf_cuenta_padre FROM arbol a
          JOIN cuentas_contables c ON c.id_cuenta_contable = a.id_cuenta
          WHERE c.idf_cuenta_padre IS NOT NULL),
        -- each account's level-1 and level-2 accounts (itself among them)
        niveles (id_hoja, id_1, id_2) AS (
          SELECT a.id_hoja, MAX(IIF(x.nivel = 1, x.id_cuenta_contable, NULL)), MAX(IIF(x.nivel = 2, x.id_cuenta_contable, NULL))
          FROM arbol a JOIN cuentas_contables x ON x.id_cuenta_contable = a.id_cuenta
          GROUP BY a.id_hoja)
      SELECT EXTRACT(YEAR FROM d.fecha), EXTRACT(MONTH FROM d.fecha), pm.nombre, d.fecha,
             t.nombre_corto, COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))),
             d.descripcion, o.nombre_corto, IIF(d.estado_del_documento = 'A', 'Activo', 'Anulado'),
             c.cuenta, c.nombre, c1.cuenta, c1.nombre, c2.cuenta, c2.nombre,
             CAST(dd.debe AS NUMERIC(18,2)), CAST(dd.haber AS NUMERIC(18,2)), CAST(dd.debe - dd.haber AS NUMERIC(18,2))
      FROM (SELECT * FROM (
              SELECT l.tipo, l.n, l.id_documento, l.linea, l.id_detalle, l.fila_documento, l.fila_linea,
                     CAST(n.id_1 AS VARCHAR(40) CHARACTER SET OCTETS) id_1, CAST(n.id_2 AS VARCHAR(40) CHARACTER SET OCTETS) id_2
              FROM niveles n
              JOIN (SELECT t.nombre_corto tipo, d.secuencia_mes_fiscal n,
                           CAST(d.id_documento_contable AS VARCHAR(40) CHARACTER SET OCTETS) id_documento, dd.linea,
                           CAST(dd.id_detalle_de_documento AS VARCHAR(40) CHARACTER SET OCTETS) id_detalle,
                           d.RDB$DB_KEY fila_documento, dd.RDB$DB_KEY fila_linea, dd.idf_cuenta_contable id_cuenta
                    FROM documentos_contables d
                    JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
                    JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
                    WHERE d.idf_empresa = :empresa AND d.fecha = :dia AND d.estado_del_documento = 'A'
                    ROWS 2000000000) l ON l.id_cuenta = n.id_hoja
              -- a union's rows hold only its columns: the sort carries these and no more
              UNION ALL
              SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL FROM rdb$database WHERE 1 = 0) x
            ORDER BY x.tipo, x.n, x.id_documento, x.linea, x.id_detalle) s
      LEFT JOIN documentos_contables d ON d.RDB$DB_KEY = s.fila_documento
      LEFT JOIN detalles_de_documentos dd ON dd.RDB$DB_KEY = s.fila_linea
      LEFT JOIN cuentas_contables c ON c.id_cuenta_contable = dd.idf_cuenta_contable
      LEFT JOIN cuentas_contables c1 ON c1.id_cuenta_contable = CAST(s.id_1 AS VARCHAR(40))
      LEFT JOIN cuentas_contables c2 ON c2.id_cuenta_contable = CAST(s.id_2 AS VARCHAR(40))
      LEFT JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
      LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
      LEFT JOIN origenes_de_documentos o ON o.id_origen_de_documento = d.idf_origen_de_documento
      INTO ano, mes, periodo, fecha, tipo, numero, descripcion, origen, estado, codigo, nombre_cuenta,
           cuenta_nivel_1, nombre_nivel_1, cuenta_nivel_2, nombre_nivel_2, debe, haber, neto DO
      SUSPEND;
    dia = dia + 1;
  END
END
