-- The range's active documents' lines with their accounts' first two levels, a day at a time.
-- Each account's code and name with its level-1 and level-2 accounts are worked out once from
-- the chart into a private temporary table, so a line costs one look there. Each day's
-- documents are sorted on narrow keys (type, number, document) and each document's few lines
-- by line, so the first rows come at once and no sort holds more than a day's documents.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, fecha_inicio DATE = :fecha_inicio, fecha_final DATE = :fecha_final)
RETURNS (ano SMALLINT, mes SMALLINT, periodo VARCHAR(200), fecha DATE, tipo VARCHAR(20), numero VARCHAR(30),
         descripcion VARCHAR(500), origen VARCHAR(20), estado CHAR(7), codigo VARCHAR(40), nombre_cuenta VARCHAR(200),
         cuenta_nivel_1 VARCHAR(40), nombre_nivel_1 VARCHAR(200), cuenta_nivel_2 VARCHAR(40), nombre_nivel_2 VARCHAR(200),
         debe NUMERIC(18,2), haber NUMERIC(18,2), neto NUMERIC(18,2))
AS
DECLARE dia DATE;
DECLARE id_documento VARCHAR(40);
DECLARE id_periodo VARCHAR(40);
DECLARE periodo_leido VARCHAR(40);
DECLARE id_origen VARCHAR(40);
DECLARE origen_leido VARCHAR(40);
BEGIN
  -- a report run earlier in this transaction may have filled it for another company
  DELETE FROM niveles_de_cuentas;
  INSERT INTO niveles_de_cuentas (id_cuenta_contable, cuenta, nombre, cuenta_nivel_1, nombre_nivel_1,
                                  cuenta_nivel_2, nombre_nivel_2)
    WITH RECURSIVE arbol (id_hoja, id_cuenta) AS (
        SELECT c.id_cuenta_contable, c.id_cuenta_contable FROM cuentas_contables c WHERE c.idf_empresa = :empresa
        UNION ALL
        SELECT a.id_hoja, c.idf_cuenta_padre FROM arbol a
        JOIN cuentas_contables c ON c.id_cuenta_contable = a.id_cuenta
        WHERE c.idf_cuenta_padre IS NOT NULL)
    SELECT a.id_hoja,
           MAX(IIF(x.id_cuenta_contable = a.id_hoja, x.cuenta, NULL)), MAX(IIF(x.id_cuenta_contable = a.id_hoja, x.nombre, NULL)),
           MAX(IIF(x.nivel = 1, x.cuenta, NULL)), MAX(IIF(x.nivel = 1, x.nombre, NULL)),
           MAX(IIF(x.nivel = 2, x.cuenta, NULL)), MAX(IIF(x.nivel = 2, x.nombre, NULL))
    FROM arbol a JOIN cuentas_contables x ON x.id_cuenta_contable = a.id_cuenta
    GROUP BY a.id_hoja;
  dia = fecha_inicio;
  WHILE (dia <= fecha_final) DO
  BEGIN
    -- the outer join keeps the sorted documents leading, each read once by its row
    FOR SELECT d.id_documento_contable, EXTRACT(YEAR FROM d.fecha), EXTRACT(MONTH FROM d.fecha), d.fecha, s.tipo,
               COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))), d.descripcion,
               IIF(d.estado_del_documento = 'A', 'Activo', 'Anulado'), d.idf_periodo_mensual, d.idf_origen_de_documento
        FROM (SELECT * FROM (
                SELECT t.nombre_corto tipo, d.secuencia_mes_fiscal n,
                       CAST(d.id_documento_contable AS VARCHAR(40) CHARACTER SET OCTETS) id_documento,
                       d.RDB$DB_KEY fila_documento
                FROM documentos_contables d
                JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
                WHERE d.idf_empresa = :empresa AND d.fecha = :dia AND d.estado_del_documento = 'A'
                -- a union's rows hold only its columns: the sort carries these and no more
                UNION ALL
                SELECT NULL, NULL, NULL, NULL FROM rdb$database WHERE 1 = 0) x
              ORDER BY x.tipo, x.n, x.id_documento) s
        LEFT JOIN documentos_contables d ON d.RDB$DB_KEY = s.fila_documento
        INTO id_documento, ano, mes, fecha, tipo, numero, descripcion, estado, id_periodo, id_origen DO
    BEGIN
      -- a day's documents share one or two periods and a few origins
      IF (id_periodo IS DISTINCT FROM periodo_leido) THEN
        periodo = (SELECT pm.nombre FROM periodos_mensuales pm WHERE pm.id_periodo_mensual = :id_periodo);
      periodo_leido = id_periodo;
      IF (id_origen IS DISTINCT FROM origen_leido) THEN
        origen = (SELECT o.nombre_corto FROM origenes_de_documentos o WHERE o.id_origen_de_documento = :id_origen);
      origen_leido = id_origen;
      -- a line whose account is not in the company's chart is left out, as the chart's join always did
      FOR SELECT n.cuenta, n.nombre, n.cuenta_nivel_1, n.nombre_nivel_1, n.cuenta_nivel_2, n.nombre_nivel_2,
                 dd.debe, dd.haber
          FROM detalles_de_documentos dd
          JOIN niveles_de_cuentas n ON n.id_cuenta_contable = dd.idf_cuenta_contable
          WHERE dd.idf_documento_contable = :id_documento
          ORDER BY dd.linea, dd.id_detalle_de_documento
          INTO codigo, nombre_cuenta, cuenta_nivel_1, nombre_nivel_1, cuenta_nivel_2, nombre_nivel_2, debe, haber DO
      BEGIN
        neto = debe - haber;
        SUSPEND;
      END
    END
    dia = dia + 1;
  END
END
