-- The lines on an account that totals others (marked so, or with accounts below it), of the open
-- company or, with none open, of every company.
SELECT e.nombre AS empresa, o.periodo, o.fecha, o.documento, c.cuenta, c.nombre AS nombre_cuenta, l.debe, l.haber,
       o.id_documento_contable, e.id_empresa
FROM cuentas_contables c
JOIN detalles_de_documentos l ON l.idf_cuenta_contable = c.id_cuenta_contable
JOIN v_documentos_ordenados o ON o.id_documento_contable = l.idf_documento_contable
JOIN empresas e ON e.id_empresa = c.idf_empresa
WHERE (CAST(:empresa AS VARCHAR(40)) IS NULL OR c.idf_empresa = :empresa)
  AND (c.totalizadora = 'S' OR EXISTS (SELECT 1 FROM cuentas_contables h WHERE h.idf_cuenta_padre = c.id_cuenta_contable))
ORDER BY e.nombre, e.id_empresa, o.orden, o.fecha, o.id_documento_contable, l.id_detalle_de_documento
