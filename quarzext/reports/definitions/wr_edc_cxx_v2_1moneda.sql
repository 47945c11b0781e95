-- A party's documents of the side in one currency up to the date, in that currency; a charge
-- raises what is owed, a credit lowers it. A document without a currency is in its company's. A
-- reversed document stands as it was, and its reversal on its date on the other side.
-- One party at a time, in the parties' order, so that the first comes without reading the others.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, lado CHAR(1) = :lado, nit_pedido VARCHAR(20) = :nit, moneda VARCHAR(40) = :moneda,
               fecha_final DATE = :fecha_final)
RETURNS (nit VARCHAR(20), nombre VARCHAR(200), fecha DATE, documento VARCHAR(60), descripcion VARCHAR(500), cargo NUMERIC(18,2),
         abono NUMERIC(18,2), monto NUMERIC(18,2), id_documento_contable VARCHAR(40))
AS
DECLARE clave VARCHAR(20);
BEGIN
  FOR SELECT nit FROM pr_nits_de_documentos(:empresa, :lado, :nit_pedido) INTO clave DO
  FOR SELECT s.nit, COALESCE(d.nombre, '') AS nombre, s.fecha,
             t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) AS documento,
             d.descripcion, s.cargo, s.abono, s.cargo - s.abono AS monto, s.id_documento_contable
      FROM (SELECT * FROM (
              SELECT COALESCE(d.nit, 'C/F') AS nit, d.fecha,
                     IIF(t.efecto_cxx = IIF(d.idf_documento_revertido IS NULL, 'A', 'B'), d.valor, 0) AS cargo,
                     IIF(t.efecto_cxx = IIF(d.idf_documento_revertido IS NULL, 'B', 'A'), d.valor, 0) AS abono, d.id_documento_contable
              -- incluye: documentos_de_la_parte.sql
              LEFT JOIN empresas e ON e.id_empresa = d.idf_empresa
              WHERE d.estado_del_documento = 'A'
                AND (COALESCE(:nit_pedido, '') = '' OR d.nit IS NOT NULL)
                AND COALESCE(d.idf_moneda, e.idf_moneda) = :moneda AND d.fecha <= :fecha_final
              ROWS 2000000000) x
            ORDER BY nit, fecha, id_documento_contable) s
      LEFT JOIN documentos_contables d ON d.id_documento_contable = s.id_documento_contable
      LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
      INTO nit, nombre, fecha, documento, descripcion, cargo, abono, monto, id_documento_contable DO
    SUSPEND;
END
