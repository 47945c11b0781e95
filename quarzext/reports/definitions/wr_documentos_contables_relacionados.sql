-- The documents applied to this one and those it is applied to, by the indexes on both ends
-- of the applications; value in the credit's currency, and in the charge's.
SELECT s.relacion, s.fecha, t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) AS documento,
       COALESCE(d.nit, '') AS nit, COALESCE(d.nombre, '') AS nombre, IIF(d.estado_del_documento = 'N', 'ANULADO', '') AS estado,
       s.valor, COALESCE(c.idf_moneda, e.idf_moneda) AS moneda, s.valor_base,
       IIF(s.sobreaplicacion = 'S', 'Sobreaplicado', '') AS sobreaplicacion, s.id_documento_contable
FROM (SELECT * FROM (
        SELECT 1 AS orden, 'Aplicados a este documento' AS relacion, a.fecha, a.valor, a.valor_base, a.sobreaplicacion,
               a.idf_documento_contable AS id_documento_contable, a.idf_documento_contable AS id_credito,
               a.id_aplicacion_de_documento
        FROM aplicaciones_de_documentos a
        WHERE a.idf_empresa = :empresa AND a.idf_documento_aplicado = :documento_contable
        UNION ALL
        SELECT 2, 'Este documento se aplica a', a.fecha, a.valor, a.valor_base, a.sobreaplicacion, a.idf_documento_aplicado,
               a.idf_documento_contable, a.id_aplicacion_de_documento
        FROM aplicaciones_de_documentos a
        WHERE a.idf_empresa = :empresa AND a.idf_documento_contable = :documento_contable
        ROWS 2000000000) x
      ORDER BY orden, fecha, id_aplicacion_de_documento) s
LEFT JOIN documentos_contables d ON d.id_documento_contable = s.id_documento_contable
LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
LEFT JOIN documentos_contables c ON c.id_documento_contable = s.id_credito
LEFT JOIN empresas e ON e.id_empresa = c.idf_empresa
