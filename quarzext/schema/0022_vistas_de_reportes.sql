-- Shared ground of the defined reports. Periods are compared by their order in the books
-- (year × 100 + position), never by their keys.
CREATE VIEW v_periodos_ordenados (id_periodo_mensual, idf_empresa, idf_periodo_anual, orden, ano, correlativo, nombre) AS
SELECT pm.id_periodo_mensual, pm.idf_empresa, pm.idf_periodo_anual, pa.ano * 100 + pm.correlativo, pa.ano,
       pm.correlativo, pm.nombre
FROM periodos_mensuales pm
JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual;

-- Every line of an active document with its period's order, its document and its account.
CREATE VIEW v_lineas_contables (idf_empresa, orden, idf_periodo_mensual, id_documento_contable, fecha,
    secuencia_mes_fiscal, tipo, documento, descripcion_documento, linea, idf_cuenta_contable, cuenta, nombre_cuenta,
    descripcion, debe, haber) AS
SELECT dd.idf_empresa, pa.ano * 100 + pm.correlativo, d.idf_periodo_mensual, d.id_documento_contable, d.fecha,
       d.secuencia_mes_fiscal, t.nombre_corto,
       t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))), d.descripcion,
       dd.linea, dd.idf_cuenta_contable, c.cuenta, c.nombre, COALESCE(dd.descripcion, d.descripcion), dd.debe, dd.haber
FROM detalles_de_documentos dd
JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable
JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
JOIN cuentas_contables c ON c.id_cuenta_contable = dd.idf_cuenta_contable
JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
WHERE d.estado_del_documento = 'A';

-- Active documents with their VAT book ('C' purchases, 'V' sales) and their period's order.
CREATE VIEW v_documentos_ordenados (idf_empresa, orden, periodo, id_documento_contable, fecha, libro, tipo, documento,
    nit, nombre, descripcion, valor) AS
SELECT d.idf_empresa, pa.ano * 100 + pm.correlativo, pm.nombre_corto || ' ' || pa.ano, d.id_documento_contable,
       d.fecha, t.libro, t.nombre_corto,
       t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))), d.nit, d.nombre,
       d.descripcion, d.valor
FROM documentos_contables d
JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
WHERE d.estado_del_documento = 'A';

CREATE INDEX ix_detalles_empresa_cuenta ON detalles_de_documentos (idf_empresa, idf_cuenta_contable);
CREATE INDEX ix_documentos_empresa_periodo ON documentos_contables (idf_empresa, idf_periodo_mensual);
