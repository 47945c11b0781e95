-- The block's results, its bounds and the walk up the chart to the chosen level joined to each
-- line, for the matrices of documents against accounts; the including block gives the
-- documents (FROM ...), and cuentas_de_documentos_suma.sql closes it.
RETURNS (fecha DATE, documento VARCHAR(60), id_documento_contable VARCHAR(40), cuenta VARCHAR(40), orden_de_la_cuenta VARCHAR(41),
         monto NUMERIC(18,2))
AS
DECLARE desde INTEGER;
DECLARE hasta INTEGER;
DECLARE fila CHAR(8) CHARACTER SET OCTETS;
DECLARE anterior CHAR(8) CHARACTER SET OCTETS;
BEGIN
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio INTO desde;
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final INTO hasta;
  -- The account of the level comes with its code, so that no row looks it up again.
  FOR WITH RECURSIVE sube (id_cuenta, id_destino, codigo, final) AS (
        SELECT c.id_cuenta_contable, c.id_cuenta_contable, c.cuenta, IIF(c.nivel <= :nivel OR c.idf_cuenta_padre IS NULL, 1, 0)
        FROM cuentas_contables c WHERE c.idf_empresa = :empresa
        UNION ALL
        SELECT s.id_cuenta, p.id_cuenta_contable, p.cuenta, IIF(p.nivel <= :nivel OR p.idf_cuenta_padre IS NULL, 1, 0)
        FROM sube s
        JOIN cuentas_contables c ON c.id_cuenta_contable = s.id_destino
        JOIN cuentas_contables p ON p.id_cuenta_contable = c.idf_cuenta_padre
        WHERE s.final = 0)
      SELECT s.fila, s.codigo, s.monto
      FROM (SELECT y.f, y.o, y.n, y.fila, y.id_destino, y.codigo, CAST(SUM(y.monto) AS NUMERIC(18,2)) AS monto
            FROM (SELECT x.f, x.o, x.n, x.fila, m.id_destino, m.codigo, x.monto
                  FROM (SELECT id_cuenta, CAST(id_destino AS VARCHAR(40) CHARACTER SET OCTETS) id_destino, codigo
                        FROM sube WHERE final = 1 ROWS 2000000000) m
                  JOIN (SELECT d.fecha f, pa.ano * 100 + pm.correlativo o, d.secuencia_mes_fiscal n, d.RDB$DB_KEY fila,
                               dd.idf_cuenta_contable id_cuenta, dd.debe - dd.haber monto
