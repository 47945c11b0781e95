-- The documents of one side of each party (one NIT, or all when none is given) in national
-- currency, a charge in Cargos, a credit in Abonos, the running balance per party from what the
-- documents before the first period left, which come as one opening row. A charge counts at
-- its rate; a credit by what it applied in a charge's own currency at that charge's rate (as the
-- control account was credited) and by the rest at its own rate, as in the current statement.
-- One party at a time, in the parties' order, so that the first comes without reading the
-- others; each sorted on narrow keys, then each document read by its key.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, lado CHAR(1) = :lado, nit_pedido VARCHAR(20) = :nit,
               periodo_inicio VARCHAR(40) = :periodo_inicio, periodo_final VARCHAR(40) = :periodo_final)
RETURNS (nit VARCHAR(20), nombre VARCHAR(200), orden INTEGER, periodo VARCHAR(60), fecha DATE, documento VARCHAR(80),
         descripcion VARCHAR(500), cargos NUMERIC(18,2), abonos NUMERIC(18,2), monto NUMERIC(18,2),
         id_documento_contable VARCHAR(40))
AS
DECLARE clave VARCHAR(20);
DECLARE orden_inicio BIGINT;
DECLARE orden_final BIGINT;
BEGIN
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio INTO orden_inicio;
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final INTO orden_final;
  FOR SELECT nit FROM pr_nits_de_documentos(:empresa, :lado, TRIM(:nit_pedido)) INTO clave DO
  FOR SELECT s.nit, COALESCE(d.nombre, '') AS nombre, s.orden,
             IIF(s.clase_de_fila = 0, 'Saldo anterior', pm.nombre_corto || ' ' || pa.ano) AS periodo, s.fecha,
             IIF(s.clase_de_fila = 0, '',
                 t.nombre_corto || ' ' || COALESCE(d.serie || '-', '') || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))))
                 AS documento,
             IIF(s.clase_de_fila = 0, '', d.descripcion) AS descripcion, s.cargos, s.abonos, s.cargos - s.abonos AS monto,
             IIF(s.clase_de_fila = 0, NULL, s.id_documento_contable) AS id_documento_contable
      FROM (SELECT * FROM (
              SELECT p.nit, p.clase_de_fila, IIF(p.clase_de_fila = 0, 0, MAX(p.orden)) AS orden,
                     IIF(p.clase_de_fila = 0, CAST(NULL AS DATE), MAX(p.fecha)) AS fecha,
                     CAST(SUM(p.cargo) AS NUMERIC(18,2)) AS cargos, CAST(SUM(p.abono) AS NUMERIC(18,2)) AS abonos,
                     MAX(p.id_documento_contable) AS id_documento_contable
              FROM (
                    -- incluye: documentos_cxx_en_quetzales.sql
                    ) p
              -- the documents before the first period as one opening row per party, the others each on its own
              GROUP BY p.nit, p.clase_de_fila, IIF(p.clase_de_fila = 0, '', p.id_documento_contable)
              ROWS 2000000000) x
            ORDER BY nit, clase_de_fila, orden, fecha, id_documento_contable) s
      LEFT JOIN documentos_contables d ON d.id_documento_contable = s.id_documento_contable
      LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
      LEFT JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
      LEFT JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
      INTO nit, nombre, orden, periodo, fecha, documento, descripcion, cargos, abonos, monto, id_documento_contable DO
    SUSPEND;
END
