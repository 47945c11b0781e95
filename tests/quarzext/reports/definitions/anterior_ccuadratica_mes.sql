-- The quadratic reconciliation of one monthly period, for the documents that move a bank
-- account's ledger account. Each of their other lines is a counterpart, classed by the
-- quadratic account of its ledger account or of its nearest parent that has one ("Sin cuenta
-- cuadrática" when none has); a document's net per quadratic account is an inflow when it
-- credits the counterparts and an outflow when it debits them, so that inflows less outflows
-- are what the bank accounts moved.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, periodo_inicio VARCHAR(40) = :periodo_inicio)
RETURNS (orden INTEGER, periodo VARCHAR(200), tipo VARCHAR(20), fecha DATE, documento VARCHAR(60),
         cuenta_cuadratica VARCHAR(260), ingresos NUMERIC(18,2), egresos NUMERIC(18,2), id_documento_contable VARCHAR(40))
AS
DECLARE monto NUMERIC(18,2);
DECLARE codigo VARCHAR(10);
BEGIN
  FOR
-- Each account's own quadratic account or that of the nearest account above it, however deep,
-- as the CTEs "sube" and "cuadratica" (id_cuenta, id_cuadratica) of the company in "empresa".
WITH RECURSIVE sube (id_cuenta, id_madre, id_cuadratica, paso) AS (
          SELECT c.id_cuenta_contable, c.idf_cuenta_padre, NULLIF(c.idf_cuenta_cuadratica, ''), 0
          FROM cuentas_contables c WHERE c.idf_empresa = :empresa
          UNION ALL
          SELECT s.id_cuenta, m.idf_cuenta_padre, NULLIF(m.idf_cuenta_cuadratica, ''), s.paso + 1
          FROM sube s JOIN cuentas_contables m ON m.id_cuenta_contable = s.id_madre
          WHERE s.id_cuadratica IS NULL AND s.paso < 100),
      cuadratica (id_cuenta, id_cuadratica) AS (
          SELECT id_cuenta, MAX(id_cuadratica) FROM sube GROUP BY id_cuenta)
  SELECT x.o, x.id_documento, x.id_cuenta_cuadratica, CAST(SUM(x.haber - x.debe) AS NUMERIC(18,2))
      FROM (SELECT pa.ano * 100 + pm.correlativo o, d.id_documento_contable id_documento, dd.debe, dd.haber,
                   COALESCE(q.id_cuadratica, '') id_cuenta_cuadratica
            FROM periodos_anuales pa
            JOIN periodos_mensuales pm ON pm.idf_periodo_anual = pa.id_periodo_anual
            JOIN documentos_contables d ON d.idf_empresa = :empresa AND d.idf_periodo_mensual = pm.id_periodo_mensual
            JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
            LEFT JOIN cuadratica q ON q.id_cuenta = dd.idf_cuenta_contable
            WHERE pa.idf_empresa = :empresa AND d.estado_del_documento = 'A'
              AND pm.id_periodo_mensual = :periodo_inicio
              AND NOT EXISTS (SELECT 1 FROM cuentas_bancarias b WHERE b.idf_empresa = :empresa
                              AND b.idf_cuenta_contable = dd.idf_cuenta_contable)
              AND EXISTS (SELECT 1 FROM detalles_de_documentos bl JOIN cuentas_bancarias b
                          ON b.idf_empresa = :empresa AND b.idf_cuenta_contable = bl.idf_cuenta_contable
                          WHERE bl.idf_documento_contable = d.id_documento_contable)
            ROWS 2000000000) x
      GROUP BY x.o, x.id_documento, x.id_cuenta_cuadratica
      ORDER BY x.o, x.id_documento, x.id_cuenta_cuadratica
      INTO orden, id_documento_contable, codigo, monto DO
  BEGIN
    IF (monto <> 0) THEN
    BEGIN
      SELECT pm.nombre, t.nombre_corto, d.fecha,
             t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12)))
      FROM documentos_contables d
      JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
      JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
      WHERE d.id_documento_contable = :id_documento_contable
      INTO periodo, tipo, fecha, documento;
      cuenta_cuadratica = 'Sin cuenta cuadrática';
      IF (codigo <> '') THEN
        SELECT q.id_cuenta_cuadratica || ' ' || q.nombre FROM cuentas_cuadraticas q
        WHERE q.idf_empresa = :empresa AND q.id_cuenta_cuadratica = :codigo INTO cuenta_cuadratica;
      ingresos = IIF(monto > 0, monto, 0);
      egresos = IIF(monto < 0, -monto, 0);
      SUSPEND;
    END
  END
END
