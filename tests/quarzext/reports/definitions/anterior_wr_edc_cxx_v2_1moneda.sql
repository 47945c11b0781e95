-- A party's documents of the side in one currency up to the date, in that currency; a charge
-- raises what is owed, a credit lowers it. A document without a currency is in its company's. A
-- reversed document stands as it was, and its reversal on its date on the other side.
SELECT s.nit, COALESCE(d.nombre, '') AS nombre, s.fecha,
       t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) AS documento,
       d.descripcion, s.cargo, s.abono, s.cargo - s.abono AS monto, s.id_documento_contable
FROM (SELECT * FROM (
        SELECT COALESCE(d.nit, 'C/F') AS nit, d.fecha,
               IIF(t.efecto_cxx = IIF(d.idf_documento_revertido IS NULL, 'A', 'B'), d.valor, 0) AS cargo,
               IIF(t.efecto_cxx = IIF(d.idf_documento_revertido IS NULL, 'B', 'A'), d.valor, 0) AS abono, d.id_documento_contable
        FROM documentos_contables d
        JOIN empresas e ON e.id_empresa = d.idf_empresa
        JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        WHERE d.idf_empresa = :empresa AND d.estado_del_documento = 'A' AND t.lado_cxx = CAST(:lado AS CHAR(1))
          AND (COALESCE(CAST(:nit AS VARCHAR(20)), '') = '' OR d.nit = :nit)
          AND COALESCE(d.idf_moneda, e.idf_moneda) = :moneda AND d.fecha <= :fecha_final
        ROWS 2000000000) x
      ORDER BY nit, fecha, id_documento_contable) s
LEFT JOIN documentos_contables d ON d.id_documento_contable = s.id_documento_contable
LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
