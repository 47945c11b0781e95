-- Each document's lines of the periods added into the account of the chosen level above each
-- line's own (or its own, when it is no deeper), the debits less the credits. The documents with
-- a line on the bank account's ledger account, found through that account's lines. The accounts'
-- chart is walked once and joined to the lines by hashing it (an index-free condition), not
-- walked again for every document; the periods' bounds go into variables, not looked up per
-- line. The grouping sorts a union's narrow rows (date, period, number, the document's row,
-- the account), then the document and the account are read by their keys.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, cuentabancaria VARCHAR(40) = :cuentabancaria,
               periodo_inicio VARCHAR(40) = :periodo_inicio, periodo_final VARCHAR(40) = :periodo_final, nivel INTEGER = :nivel)
RETURNS (fecha DATE, documento VARCHAR(60), id_documento_contable VARCHAR(40), cuenta VARCHAR(40), orden_de_la_cuenta VARCHAR(41),
         monto NUMERIC(18,2))
AS
DECLARE desde INTEGER;
DECLARE hasta INTEGER;
BEGIN
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio INTO desde;
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final INTO hasta;
  FOR WITH RECURSIVE sube (id_cuenta, id_destino, final) AS (
        SELECT c.id_cuenta_contable, c.id_cuenta_contable, IIF(c.nivel <= :nivel OR c.idf_cuenta_padre IS NULL, 1, 0)
        FROM cuentas_contables c WHERE c.idf_empresa = :empresa
        UNION ALL
        SELECT s.id_cuenta, p.id_cuenta_contable, IIF(p.nivel <= :nivel OR p.idf_cuenta_padre IS NULL, 1, 0)
        FROM sube s
        JOIN cuentas_contables c ON c.id_cuenta_contable = s.id_destino
        JOIN cuentas_contables p ON p.id_cuenta_contable = c.idf_cuenta_padre
        WHERE s.final = 0)
      SELECT d.fecha, CAST(t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) AS VARCHAR(60)),
             d.id_documento_contable, c.cuenta, CAST('C' || c.cuenta AS VARCHAR(41)), s.monto
      FROM (SELECT y.f, y.o, y.n, y.fila, y.id_destino, CAST(SUM(y.monto) AS NUMERIC(18,2)) AS monto
            FROM (SELECT x.f, x.o, x.n, x.fila, m.id_destino, x.monto
                  FROM (SELECT id_cuenta, CAST(id_destino AS VARCHAR(40) CHARACTER SET OCTETS) id_destino
                        FROM sube WHERE final = 1 ROWS 2000000000) m
                  JOIN (SELECT d.fecha f, pa.ano * 100 + pm.correlativo o, d.secuencia_mes_fiscal n, d.RDB$DB_KEY fila,
                               dd.idf_cuenta_contable id_cuenta, dd.debe - dd.haber monto
                        FROM (SELECT DISTINCT db.idf_documento_contable id_documento FROM cuentas_bancarias b
                              JOIN detalles_de_documentos db ON db.idf_empresa = b.idf_empresa AND db.idf_cuenta_contable = b.idf_cuenta_contable
                              WHERE b.id_cuentabancaria = :cuentabancaria AND b.idf_empresa = :empresa) bd
                        JOIN documentos_contables d ON d.id_documento_contable = bd.id_documento
                        JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
                        JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
                        JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
                        WHERE d.idf_empresa = :empresa AND d.estado_del_documento = 'A'
                          AND pa.ano * 100 + pm.correlativo BETWEEN :desde AND :hasta
                        ROWS 2000000000) x ON x.id_cuenta = m.id_cuenta
                  -- a union's rows hold only its columns: the sort carries these and no more
                  UNION ALL
                  SELECT NULL, NULL, NULL, NULL, NULL, NULL FROM rdb$database WHERE 1 = 0) y
            GROUP BY y.f, y.o, y.n, y.fila, y.id_destino
            ORDER BY y.f, y.o, y.n, y.fila, y.id_destino
            ROWS 2000000000) s
      LEFT JOIN documentos_contables d ON d.RDB$DB_KEY = s.fila
      LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
      LEFT JOIN cuentas_contables c ON c.id_cuenta_contable = CAST(s.id_destino AS VARCHAR(40))
      INTO fecha, documento, id_documento_contable, cuenta, orden_de_la_cuenta, monto DO
    SUSPEND;
END
