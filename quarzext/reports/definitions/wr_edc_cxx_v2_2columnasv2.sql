-- A party's documents of the side in quetzales; a charge at its rate raises what is owed, a
-- credit lowers it by what it applied in a charge's own currency at that charge's rate (as the
-- control account was credited; the exchange difference went elsewhere), and by the rest at
-- its own rate; those before the first period come as one opening row per party.
-- Narrow rows are sorted, then each document is read by its key.
-- One party at a time, in the parties' order, so that the first comes without reading the others.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, lado CHAR(1) = :lado, nit_pedido VARCHAR(20) = :nit,
               periodo_inicio VARCHAR(40) = :periodo_inicio, periodo_final VARCHAR(40) = :periodo_final)
RETURNS (nit VARCHAR(20), nombre VARCHAR(200), clase_de_fila INTEGER, fecha DATE, documento VARCHAR(60), descripcion VARCHAR(500),
         cargo NUMERIC(18,2), abono NUMERIC(18,2), monto NUMERIC(18,2), id_documento_contable VARCHAR(40))
AS
DECLARE clave VARCHAR(20);
DECLARE orden_inicio BIGINT;
DECLARE orden_final BIGINT;
BEGIN
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio INTO orden_inicio;
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final INTO orden_final;
  FOR SELECT nit FROM pr_nits_de_documentos(:empresa, :lado, TRIM(:nit_pedido)) INTO clave DO
  FOR SELECT s.nit, COALESCE(d.nombre, '') AS nombre, s.clase_de_fila, s.fecha,
             IIF(s.clase_de_fila = 0, 'Saldo anterior',
                 t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12)))) AS documento,
             IIF(s.clase_de_fila = 0, '', d.descripcion) AS descripcion, s.cargo, s.abono, s.cargo - s.abono AS monto,
             IIF(s.clase_de_fila = 0, NULL, s.id_documento_contable) AS id_documento_contable
      FROM (SELECT * FROM (
              SELECT p.nit, p.clase_de_fila, IIF(p.clase_de_fila = 0, CAST(NULL AS DATE), MAX(p.fecha)) AS fecha,
                     CAST(SUM(p.cargo) AS NUMERIC(18,2)) AS cargo, CAST(SUM(p.abono) AS NUMERIC(18,2)) AS abono,
                     MAX(p.id_documento_contable) AS id_documento_contable
              FROM (
                    -- incluye: documentos_cxx_en_quetzales.sql
                    ) p
              -- the documents before the first period as one opening row per party, the others each on its own
              GROUP BY p.nit, p.clase_de_fila, IIF(p.clase_de_fila = 0, '', p.id_documento_contable)
              ROWS 2000000000) x
            ORDER BY nit, clase_de_fila, fecha, id_documento_contable) s
      LEFT JOIN documentos_contables d ON d.id_documento_contable = s.id_documento_contable
      LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
      INTO nit, nombre, clase_de_fila, fecha, documento, descripcion, cargo, abono, monto, id_documento_contable DO
    SUSPEND;
END
