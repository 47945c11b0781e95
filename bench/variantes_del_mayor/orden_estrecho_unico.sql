-- All the lines sorted at once on narrow keys, then read again by their row: one sort
-- instead of one per account (without the previous-balance rows).
SELECT 1 clase_de_fila, cu.cuenta, cu.nombre nombre_cuenta, s.o orden, s.f fecha, s.doc documento, s.l linea,
       COALESCE(dd.descripcion, d.descripcion) descripcion, dd.debe, dd.haber, dd.debe - dd.haber monto,
       d.id_documento_contable
FROM (SELECT * FROM (
        SELECT CAST(cu.cuenta AS VARCHAR(40) CHARACTER SET OCTETS) c, pa.ano * 100 + pm.correlativo o, d.fecha f,
               t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) doc,
               dd.linea l,
               CAST(d.id_documento_contable AS VARCHAR(40) CHARACTER SET OCTETS) id_documento,
               CAST(dd.id_detalle_de_documento AS VARCHAR(40) CHARACTER SET OCTETS) id_detalle,
               CAST(dd.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS) fila_linea,
               CAST(d.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS) fila_documento,
               CAST(cu.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS) fila_cuenta
        FROM detalles_de_documentos dd
        JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable
        JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
        JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
        JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        JOIN cuentas_contables cu ON cu.id_cuenta_contable = dd.idf_cuenta_contable
        WHERE dd.idf_empresa = :empresa AND d.estado_del_documento = 'A'
        ROWS 2000000000) x
      ORDER BY c, o, f, doc, l, id_documento, id_detalle) s
JOIN detalles_de_documentos dd ON dd.RDB$DB_KEY = s.fila_linea
JOIN documentos_contables d ON d.RDB$DB_KEY = s.fila_documento
JOIN cuentas_contables cu ON cu.RDB$DB_KEY = s.fila_cuenta
