-- The documents of one type of the side in the periods, per party, in their currency and in
-- quetzales at their rate. A reversed document stands as it was, and its reversal in its own
-- period with the amount taken back, as the ledger has the pair.
-- One party at a time, in the parties' order, so that the first comes without reading the others.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, lado CHAR(1) = :lado, tipo_elegido VARCHAR(40) = :documento,
               periodo_inicio VARCHAR(40) = :periodo_inicio, periodo_final VARCHAR(40) = :periodo_final)
RETURNS (nit VARCHAR(20), nombre VARCHAR(200), fecha DATE, documento VARCHAR(60), descripcion VARCHAR(500), moneda VARCHAR(40),
         valor NUMERIC(18,2), valor_quetzales NUMERIC(18,2), id_documento_contable VARCHAR(40))
AS
DECLARE clave VARCHAR(20);
DECLARE orden_inicio BIGINT;
DECLARE orden_final BIGINT;
BEGIN
  -- read once, as a subquery in the documents' reading would be read again for every document
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio INTO orden_inicio;
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final INTO orden_final;
  FOR SELECT nit FROM pr_nits_de_documentos(:empresa, :lado, NULL) INTO clave DO
  FOR SELECT s.nit, COALESCE(d.nombre, '') AS nombre, s.fecha,
             t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) AS documento,
             d.descripcion, COALESCE(d.idf_moneda, e.idf_moneda) AS moneda,
             CAST(IIF(d.idf_documento_revertido IS NULL, d.valor, -d.valor) AS NUMERIC(18,2)) AS valor,
             CAST(IIF(d.idf_documento_revertido IS NULL, 1, -1) * ROUND(d.valor * COALESCE(d.tasa_de_cambio, 1), 2)
                  AS NUMERIC(18,2)) AS valor_quetzales, s.id_documento_contable
      FROM (SELECT * FROM (
              SELECT COALESCE(d.nit, 'C/F') AS nit, d.fecha, d.id_documento_contable
              -- the type's documents of the party by their key (the company, type and party); the
              -- company and type are only checked, or the engine would also read their indexes'
              -- entries for the whole company at each party (the period is always there)
              FROM documentos_contables d
              JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento || ''
              LEFT JOIN v_periodos_ordenados o ON o.id_periodo_mensual = d.idf_periodo_mensual
              WHERE LPAD(d.idf_empresa, 40) || LPAD(d.idf_tipo_de_documento, 40) || RPAD(COALESCE(d.nit, 'C/F'), 20)
                    = LPAD(:empresa, 40) || LPAD(:tipo_elegido, 40) || :clave
                AND d.idf_empresa || '' = :empresa AND d.idf_tipo_de_documento || '' = :tipo_elegido
                AND d.estado_del_documento = 'A' AND t.lado_cxx = :lado
                AND o.orden BETWEEN :orden_inicio AND :orden_final
              ROWS 2000000000) x
            ORDER BY nit, fecha, id_documento_contable) s
      LEFT JOIN documentos_contables d ON d.id_documento_contable = s.id_documento_contable
      LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
      LEFT JOIN empresas e ON e.id_empresa = d.idf_empresa
      INTO nit, nombre, fecha, documento, descripcion, moneda, valor, valor_quetzales, id_documento_contable DO
    SUSPEND;
END
