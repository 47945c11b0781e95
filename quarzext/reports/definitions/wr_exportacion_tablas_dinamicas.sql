-- The range's active documents' lines with their accounts' first two levels, a day at a time.
-- Each day's lines are sorted on narrow keys (type, number, document, line, then the line's key)
-- with their amounts, their document's row and their accounts' level-1 and level-2 accounts, so
-- the first rows come at once and no sort holds more than a day. A document is then read once
-- for all its lines, and the three accounts of each line in one look.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, fecha_inicio DATE = :fecha_inicio, fecha_final DATE = :fecha_final)
RETURNS (ano SMALLINT, mes SMALLINT, periodo VARCHAR(200), fecha DATE, tipo VARCHAR(20), numero VARCHAR(30),
         descripcion VARCHAR(500), origen VARCHAR(20), estado CHAR(7), codigo VARCHAR(40), nombre_cuenta VARCHAR(200),
         cuenta_nivel_1 VARCHAR(40), nombre_nivel_1 VARCHAR(200), cuenta_nivel_2 VARCHAR(40), nombre_nivel_2 VARCHAR(200),
         debe NUMERIC(18,2), haber NUMERIC(18,2), neto NUMERIC(18,2))
AS
DECLARE dia DATE;
DECLARE fila CHAR(8) CHARACTER SET OCTETS;
DECLARE anterior CHAR(8) CHARACTER SET OCTETS;
DECLARE id_cuenta VARCHAR(40) CHARACTER SET OCTETS;
DECLARE id_1 VARCHAR(40) CHARACTER SET OCTETS;
DECLARE id_2 VARCHAR(40) CHARACTER SET OCTETS;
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
      SELECT s.fila_documento, s.id_cuenta, s.id_1, s.id_2, s.debe, s.haber
      FROM (SELECT * FROM (
              SELECT l.tipo, l.n, l.id_documento, l.linea, l.id_detalle, l.fila_documento,
                     CAST(l.id_cuenta AS VARCHAR(40) CHARACTER SET OCTETS) id_cuenta, l.debe, l.haber,
                     CAST(n.id_1 AS VARCHAR(40) CHARACTER SET OCTETS) id_1, CAST(n.id_2 AS VARCHAR(40) CHARACTER SET OCTETS) id_2
              FROM niveles n
              JOIN (SELECT t.nombre_corto tipo, d.secuencia_mes_fiscal n,
                           CAST(d.id_documento_contable AS VARCHAR(40) CHARACTER SET OCTETS) id_documento, dd.linea,
                           CAST(dd.id_detalle_de_documento AS VARCHAR(40) CHARACTER SET OCTETS) id_detalle,
                           d.RDB$DB_KEY fila_documento, dd.idf_cuenta_contable id_cuenta, dd.debe, dd.haber
                    FROM documentos_contables d
                    JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
                    JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
                    WHERE d.idf_empresa = :empresa AND d.fecha = :dia AND d.estado_del_documento = 'A'
                    ROWS 2000000000) l ON l.id_cuenta = n.id_hoja
              -- a union's rows hold only its columns: the sort carries these and no more
              UNION ALL
              SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL FROM rdb$database WHERE 1 = 0) x
            ORDER BY x.tipo, x.n, x.id_documento, x.linea, x.id_detalle) s
      INTO fila, id_cuenta, id_1, id_2, debe, haber DO
      BEGIN
        IF (fila IS DISTINCT FROM anterior) THEN
          SELECT EXTRACT(YEAR FROM d.fecha), EXTRACT(MONTH FROM d.fecha), pm.nombre, d.fecha,
                 t.nombre_corto, COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))),
                 d.descripcion, o.nombre_corto, IIF(d.estado_del_documento = 'A', 'Activo', 'Anulado')
          FROM documentos_contables d
          LEFT JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
          LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
          LEFT JOIN origenes_de_documentos o ON o.id_origen_de_documento = d.idf_origen_de_documento
          WHERE d.RDB$DB_KEY = :fila
          INTO ano, mes, periodo, fecha, tipo, numero, descripcion, origen, estado;
        anterior = fila;
        SELECT c.cuenta, c.nombre, c1.cuenta, c1.nombre, c2.cuenta, c2.nombre
        FROM rdb$database
        LEFT JOIN cuentas_contables c ON c.id_cuenta_contable = CAST(:id_cuenta AS VARCHAR(40))
        LEFT JOIN cuentas_contables c1 ON c1.id_cuenta_contable = CAST(:id_1 AS VARCHAR(40))
        LEFT JOIN cuentas_contables c2 ON c2.id_cuenta_contable = CAST(:id_2 AS VARCHAR(40))
        INTO codigo, nombre_cuenta, cuenta_nivel_1, nombre_nivel_1, cuenta_nivel_2, nombre_nivel_2;
        neto = debe - haber;
        SUSPEND;
      END
    dia = dia + 1;
  END
END
