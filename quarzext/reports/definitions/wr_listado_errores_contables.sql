-- The lines the start-up check counts as operations on totalling accounts, of the open company
-- or, with none open, of every company, those on one of its accounts that totals others (marked
-- so, above the last level of its mask, or with accounts below it) in its own documents, and
-- those of its documents on another company's account of that kind. A voided document that
-- kept its lines counts as well, and says so.
-- each company's levels, those of its mask up to its last digit
WITH mascaras AS (
    SELECT e.id_empresa,
           IIF(POSITION('#' IN COALESCE(e.mascara_cuenta, '')) = 0, 0,
               1 + CHAR_LENGTH(REPLACE(LEFT(e.mascara_cuenta, CHAR_LENGTH(e.mascara_cuenta)
                                                              - POSITION('#' IN REVERSE(e.mascara_cuenta)) + 1),
                                       '#', ''))) AS niveles
    FROM empresas e
    WHERE CAST(:empresa AS VARCHAR(40)) IS NULL OR e.id_empresa = :empresa)
SELECT e.nombre AS empresa, pm.nombre_corto || ' ' || pa.ano AS periodo, d.fecha,
       t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12)))
           || IIF(d.estado_del_documento = 'A', '', ' (anulado)') AS documento,
       y.cuenta, y.nombre_cuenta, y.debe, y.haber, y.id_documento_contable, y.id_empresa
FROM (SELECT m.id_empresa, l.id_detalle_de_documento AS id_detalle, c.cuenta, c.nombre AS nombre_cuenta, l.debe, l.haber,
             l.idf_documento_contable AS id_documento_contable
      FROM mascaras m
      JOIN cuentas_contables c ON c.idf_empresa = m.id_empresa
      JOIN detalles_de_documentos l ON l.idf_cuenta_contable = c.id_cuenta_contable
      WHERE (c.totalizadora = 'S' OR c.nivel < m.niveles
             OR EXISTS (SELECT 1 FROM cuentas_contables h WHERE h.idf_cuenta_padre = c.id_cuenta_contable))
        AND (SELECT d.idf_empresa FROM documentos_contables d WHERE d.id_documento_contable = l.idf_documento_contable)
            = c.idf_empresa
      UNION ALL
      SELECT m.id_empresa, l.id_detalle_de_documento, c.cuenta, c.nombre, l.debe, l.haber, l.idf_documento_contable
      FROM mascaras m
      JOIN resumenes_de_documentos r ON r.empresa_del_documento = m.id_empresa AND r.lineas_con_cuenta_ajena >= 1
      JOIN detalles_de_documentos l ON l.idf_documento_contable = r.idf_documento_contable
      JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable
      WHERE c.idf_empresa <> r.empresa_del_documento
        AND (c.totalizadora = 'S' OR c.nivel < m.niveles
             OR EXISTS (SELECT 1 FROM cuentas_contables h WHERE h.idf_cuenta_padre = c.id_cuenta_contable))) y
JOIN empresas e ON e.id_empresa = y.id_empresa
LEFT JOIN documentos_contables d ON d.id_documento_contable = y.id_documento_contable
LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
LEFT JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
LEFT JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
ORDER BY e.nombre, y.id_empresa, pa.ano, pm.correlativo, d.fecha, y.id_documento_contable, y.id_detalle
