WITH RECURSIVE arbol (id_hoja, id_cuenta) AS (
    SELECT c.id_cuenta_contable, c.id_cuenta_contable FROM cuentas_contables c WHERE c.idf_empresa = :empresa
    UNION ALL
    SELECT a.id_hoja, c.idf_cuenta_padre FROM arbol a
    JOIN cuentas_contables c ON c.id_cuenta_contable = a.id_cuenta
    WHERE c.idf_cuenta_padre IS NOT NULL
),
niveles (id_hoja, cuenta_1, nombre_1, cuenta_2, nombre_2) AS (
    SELECT a.id_hoja, MAX(IIF(x.nivel = 1, x.cuenta, NULL)), MAX(IIF(x.nivel = 1, x.nombre, NULL)),
           MAX(IIF(x.nivel = 2, x.cuenta, NULL)), MAX(IIF(x.nivel = 2, x.nombre, NULL))
    FROM arbol a JOIN cuentas_contables x ON x.id_cuenta_contable = a.id_cuenta
    GROUP BY a.id_hoja
)
SELECT EXTRACT(YEAR FROM d.fecha) AS ano, EXTRACT(MONTH FROM d.fecha) AS mes, pm.nombre AS periodo, d.fecha,
       t.nombre_corto AS tipo, COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) AS numero,
       d.descripcion, o.nombre_corto AS origen, IIF(d.estado_del_documento = 'A', 'Activo', 'Anulado') AS estado,
       c.cuenta AS codigo, c.nombre AS nombre_cuenta,
       n.cuenta_1 AS cuenta_nivel_1, n.nombre_1 AS nombre_nivel_1, n.cuenta_2 AS cuenta_nivel_2,
       n.nombre_2 AS nombre_nivel_2,
       CAST(dd.debe AS NUMERIC(18,2)) AS debe, CAST(dd.haber AS NUMERIC(18,2)) AS haber,
       CAST(dd.debe - dd.haber AS NUMERIC(18,2)) AS neto
FROM documentos_contables d
JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
JOIN cuentas_contables c ON c.id_cuenta_contable = dd.idf_cuenta_contable
-- every account of the company has its row in niveles; an inner join lets Firebird read it
-- once, where an outer one read it again for every line
JOIN niveles n ON n.id_hoja = c.id_cuenta_contable
JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
LEFT JOIN origenes_de_documentos o ON o.id_origen_de_documento = d.idf_origen_de_documento
WHERE d.idf_empresa = :empresa AND d.fecha BETWEEN :fecha_inicio AND :fecha_final
  AND d.estado_del_documento = 'A'
ORDER BY d.fecha, t.nombre_corto, d.secuencia_mes_fiscal, d.id_documento_contable, dd.linea, dd.id_detalle_de_documento
