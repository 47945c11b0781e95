-- The side's documents per party and currency, in the currency of the charge they belong to, a
-- charge in its own, a credit by what it applied in each charge's currency (the application's
-- value there) and by the rest in its own. A charge raises what is owed, a credit lowers it;
-- those before the first period come as one opening row per party and currency. Without a last
-- period, the first one alone. A reversed document stands as it was, and its reversal in its own
-- period on the other side, as the ledger has the pair.
-- One party at a time, in the parties' order, so that the first comes without reading the others.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, lado CHAR(1) = :lado, nit_pedido VARCHAR(20) = :nit,
               periodo_inicio VARCHAR(40) = :periodo_inicio, periodo_final VARCHAR(40) = :periodo_final)
RETURNS (nit VARCHAR(20), nombre VARCHAR(200), moneda VARCHAR(40), clase_de_fila INTEGER, fecha DATE, documento VARCHAR(60),
         descripcion VARCHAR(500), cargo NUMERIC(18,2), abono NUMERIC(18,2), monto NUMERIC(18,2),
         id_documento_contable VARCHAR(40))
AS
DECLARE clave VARCHAR(20);
DECLARE orden_inicio BIGINT;
DECLARE orden_final BIGINT;
BEGIN
  -- read once, as a subquery in the documents' reading would be read again for every document
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio INTO orden_inicio;
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = COALESCE(:periodo_final, :periodo_inicio) INTO orden_final;
  FOR SELECT nit FROM pr_nits_de_documentos(:empresa, :lado, :nit_pedido) INTO clave DO
  FOR WITH documentos AS (
          SELECT COALESCE(d.nit, 'C/F') AS nit, COALESCE(d.idf_moneda, e.idf_moneda) AS moneda, e.idf_moneda AS moneda_empresa,
                 IIF(o.orden < :orden_inicio, 0, 1)
                     AS clase_de_fila,
                 d.fecha, t.efecto_cxx AS efecto, d.valor, d.id_documento_contable,
                 IIF(d.idf_documento_revertido IS NULL, 0, 1) AS reversion,
                 COALESCE(d.idf_documento_revertido, d.id_documento_contable) AS base
          -- incluye: documentos_de_la_parte.sql
          LEFT JOIN empresas e ON e.id_empresa = d.idf_empresa
          LEFT JOIN v_periodos_ordenados o ON o.id_periodo_mensual = d.idf_periodo_mensual
          WHERE d.estado_del_documento = 'A'
            AND (COALESCE(:nit_pedido, '') = '' OR d.nit IS NOT NULL)
            AND o.orden <= :orden_final),
      movimientos AS (
          -- a charge, or what a credit did not apply (a reversal's by its original's applications)
          SELECT m.nit, m.moneda, m.clase_de_fila, m.fecha, m.reversion, IIF(m.efecto = 'A', m.valor, 0) AS cargo,
                 IIF(m.efecto = 'B', m.valor - COALESCE((SELECT SUM(a.valor) FROM aplicaciones_de_documentos a
                                                         WHERE a.idf_documento_contable = m.base), 0), 0) AS abono,
                 m.id_documento_contable
          FROM documentos m
          WHERE m.efecto = 'A'
             OR m.valor <> COALESCE((SELECT SUM(a.valor) FROM aplicaciones_de_documentos a
                                     WHERE a.idf_documento_contable = m.base), 0)
             OR NOT EXISTS (SELECT 1 FROM aplicaciones_de_documentos a WHERE a.idf_documento_contable = m.base)
          UNION ALL
          -- what a credit applied, in each charge's currency
          SELECT m.nit, COALESCE(g.idf_moneda, m.moneda_empresa), m.clase_de_fila, m.fecha, m.reversion, 0, a.valor_base,
                 m.id_documento_contable
          FROM documentos m
          JOIN aplicaciones_de_documentos a ON a.idf_documento_contable = m.base
          JOIN documentos_contables g ON g.id_documento_contable = a.idf_documento_aplicado
          WHERE m.efecto = 'B'),
      -- a reversal on the other side of its original
      firmados AS (
          SELECT nit, moneda, clase_de_fila, fecha, IIF(reversion = 0, cargo, abono) AS cargo, IIF(reversion = 0, abono, cargo) AS abono,
                 id_documento_contable
          FROM movimientos)
      SELECT s.nit, COALESCE(d.nombre, '') AS nombre, s.moneda, s.clase_de_fila, s.fecha,
             IIF(s.clase_de_fila = 0, 'Saldo anterior',
                 t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12)))) AS documento,
             IIF(s.clase_de_fila = 0, '', d.descripcion) AS descripcion, s.cargo, s.abono, s.cargo - s.abono AS monto,
             IIF(s.clase_de_fila = 0, NULL, s.id_documento_contable) AS id_documento_contable
      FROM (SELECT * FROM (
              SELECT p.nit, p.moneda, p.clase_de_fila, IIF(p.clase_de_fila = 0, CAST(NULL AS DATE), MAX(p.fecha)) AS fecha,
                     CAST(SUM(p.cargo) AS NUMERIC(18,2)) AS cargo, CAST(SUM(p.abono) AS NUMERIC(18,2)) AS abono,
                     MAX(p.id_documento_contable) AS id_documento_contable
              FROM firmados p
              GROUP BY p.nit, p.moneda, p.clase_de_fila, IIF(p.clase_de_fila = 0, '', p.id_documento_contable)
              ROWS 2000000000) x
            ORDER BY nit, moneda, clase_de_fila, fecha, id_documento_contable) s
      LEFT JOIN documentos_contables d ON d.id_documento_contable = s.id_documento_contable
      LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
      INTO nit, nombre, moneda, clase_de_fila, fecha, documento, descripcion, cargo, abono, monto, id_documento_contable DO
    SUSPEND;
END
