-- Applications made before they had a date take the date and period of the credit applied,
-- and their value in the charge's currency: the same amount in one currency, converted
-- through the two documents' exchange rates otherwise. A document without a currency is in
-- its company's.
UPDATE aplicaciones_de_documentos a
SET fecha = (SELECT d.fecha FROM documentos_contables d WHERE d.id_documento_contable = a.idf_documento_contable),
    idf_periodo_mensual = (SELECT d.idf_periodo_mensual FROM documentos_contables d
                           WHERE d.id_documento_contable = a.idf_documento_contable),
    valor_base = (SELECT IIF(COALESCE(c.idf_moneda, e.idf_moneda, '') = COALESCE(g.idf_moneda, e.idf_moneda, ''), a.valor,
                             CAST(ROUND(CAST(ROUND(a.valor * c.tasa_de_cambio, 2) AS NUMERIC(18,2)) / g.tasa_de_cambio, 2)
                                  AS NUMERIC(18,2)))
                  FROM documentos_contables c, documentos_contables g, empresas e
                  WHERE e.id_empresa = c.idf_empresa AND c.id_documento_contable = a.idf_documento_contable
                    AND g.id_documento_contable = a.idf_documento_aplicado)
WHERE a.fecha IS NULL OR a.idf_periodo_mensual IS NULL OR a.valor_base IS NULL;
ALTER TABLE aplicaciones_de_documentos ALTER COLUMN fecha SET NOT NULL;
ALTER TABLE aplicaciones_de_documentos ALTER COLUMN idf_periodo_mensual SET NOT NULL;
ALTER TABLE aplicaciones_de_documentos ALTER COLUMN valor_base SET NOT NULL;

CREATE EXCEPTION ex_aplicacion_de_otra_empresa
    'Una aplicación solo puede unir dos documentos de su misma empresa.';

SET TERM ^ ;
-- Whoever writes an application (document entry, an import, the console): both documents are
-- of its company, and what it leaves out is taken from the credit, as above.
CREATE TRIGGER tr_aplicaciones_completar FOR aplicaciones_de_documentos BEFORE INSERT OR UPDATE AS
    DECLARE empresa_credito d_llave;
    DECLARE empresa_cargo d_llave;
    DECLARE fecha DATE;
    DECLARE periodo d_llave;
    DECLARE moneda_credito d_llave;
    DECLARE moneda_cargo d_llave;
    DECLARE tasa_credito d_tasa;
    DECLARE tasa_cargo d_tasa;
BEGIN
    SELECT d.idf_empresa, d.fecha, d.idf_periodo_mensual, COALESCE(d.idf_moneda, e.idf_moneda, ''), d.tasa_de_cambio
    FROM documentos_contables d JOIN empresas e ON e.id_empresa = d.idf_empresa
    WHERE d.id_documento_contable = NEW.idf_documento_contable
    INTO :empresa_credito, :fecha, :periodo, :moneda_credito, :tasa_credito;
    SELECT d.idf_empresa, COALESCE(d.idf_moneda, e.idf_moneda, ''), d.tasa_de_cambio
    FROM documentos_contables d JOIN empresas e ON e.id_empresa = d.idf_empresa
    WHERE d.id_documento_contable = NEW.idf_documento_aplicado
    INTO :empresa_cargo, :moneda_cargo, :tasa_cargo;
    IF ((empresa_credito IS NOT NULL AND empresa_credito <> NEW.idf_empresa)
        OR (empresa_cargo IS NOT NULL AND empresa_cargo <> NEW.idf_empresa)) THEN
        EXCEPTION ex_aplicacion_de_otra_empresa;
    IF (NEW.fecha IS NULL) THEN
        NEW.fecha = fecha;
    IF (NEW.idf_periodo_mensual IS NULL) THEN
        NEW.idf_periodo_mensual = periodo;
    IF (NEW.valor_base IS NULL AND tasa_cargo IS NOT NULL) THEN
        NEW.valor_base = IIF(moneda_credito = moneda_cargo, NEW.valor,
                             CAST(ROUND(CAST(ROUND(NEW.valor * tasa_credito, 2) AS NUMERIC(18,2)) / tasa_cargo, 2) AS NUMERIC(18,2)));
    IF (INSERTING AND NEW.fecha_registro IS NULL) THEN
        NEW.fecha_registro = CURRENT_TIMESTAMP;
END^

-- The amounts applied kept on each document (monto_aplicado_cxp/_cxc): the credit counts
-- what it applies in its currency, the charge what it received in its own. The side is the
-- credit's type's, else the charge's; an application of no side counts on neither.
CREATE PROCEDURE pr_sumar_aplicacion (credito d_llave, cargo d_llave, valor d_monto, valor_base d_monto)
AS
    DECLARE lado CHAR(1);
BEGIN
    SELECT t.lado_cxx FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
    WHERE d.id_documento_contable = :credito INTO :lado;
    IF (lado IS NULL) THEN
        SELECT t.lado_cxx FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        WHERE d.id_documento_contable = :cargo INTO :lado;
    IF (lado = 'P') THEN
    BEGIN
        UPDATE documentos_contables SET monto_aplicado_cxp = COALESCE(monto_aplicado_cxp, 0) + :valor
        WHERE id_documento_contable = :credito;
        UPDATE documentos_contables SET monto_aplicado_cxp = COALESCE(monto_aplicado_cxp, 0) + :valor_base
        WHERE id_documento_contable = :cargo;
    END
    ELSE IF (lado = 'C') THEN
    BEGIN
        UPDATE documentos_contables SET monto_aplicado_cxc = COALESCE(monto_aplicado_cxc, 0) + :valor
        WHERE id_documento_contable = :credito;
        UPDATE documentos_contables SET monto_aplicado_cxc = COALESCE(monto_aplicado_cxc, 0) + :valor_base
        WHERE id_documento_contable = :cargo;
    END
END^

CREATE TRIGGER tr_aplicaciones_montos FOR aplicaciones_de_documentos AFTER INSERT OR UPDATE OR DELETE AS
BEGIN
    IF (UPDATING) THEN
        IF (NEW.idf_documento_contable = OLD.idf_documento_contable AND NEW.idf_documento_aplicado = OLD.idf_documento_aplicado
            AND NEW.valor = OLD.valor AND NEW.valor_base = OLD.valor_base) THEN
            EXIT;
    IF (UPDATING OR DELETING) THEN
        EXECUTE PROCEDURE pr_sumar_aplicacion (OLD.idf_documento_contable, OLD.idf_documento_aplicado, -OLD.valor,
                                               -OLD.valor_base);
    IF (INSERTING OR UPDATING) THEN
        EXECUTE PROCEDURE pr_sumar_aplicacion (NEW.idf_documento_contable, NEW.idf_documento_aplicado, NEW.valor,
                                               NEW.valor_base);
END^

-- The open charges of one side at a date: every active charge dated up to then with what the
-- active credits applied to it up to then. A charge taken below zero stays listed, marked
-- sobreaplicado 'S'; a charge paid exactly is left out. Due date: the charge's own, else its
-- date plus its party's days of credit.
CREATE PROCEDURE pr_saldos_cxx (empresa d_llave, lado CHAR(1), fecha DATE)
RETURNS (idf_empresa d_llave, lado_cxx CHAR(1), nit VARCHAR(20), nombre d_nombre, id_documento_base d_llave,
         idf_tipo_de_documento d_llave, fecha_documento DATE, fecha_de_vencimiento DATE, moneda d_llave, tasa d_tasa,
         original d_monto, aplicado d_monto, saldo d_monto, sobreaplicado CHAR(1))
AS
    DECLARE marcadas INTEGER;
BEGIN
    FOR SELECT d.idf_empresa, t.lado_cxx, d.nit, d.nombre, d.id_documento_contable, d.idf_tipo_de_documento, d.fecha,
               COALESCE(d.fecha_de_vencimiento, DATEADD(COALESCE(p.dias_de_credito, 0) DAY TO d.fecha)),
               d.idf_moneda, d.tasa_de_cambio, d.valor
        FROM documentos_contables d
        JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        LEFT JOIN clientes_y_proveedores p ON p.idf_empresa = d.idf_empresa AND p.nit = d.nit
        WHERE d.idf_empresa = :empresa AND d.fecha <= :fecha AND d.estado_del_documento = 'A'
          AND t.lado_cxx = :lado AND t.efecto_cxx = 'A'
        INTO :idf_empresa, :lado_cxx, :nit, :nombre, :id_documento_base, :idf_tipo_de_documento, :fecha_documento,
             :fecha_de_vencimiento, :moneda, :tasa, :original
    DO
    BEGIN
        SELECT COALESCE(SUM(a.valor_base), 0), COUNT(NULLIF(a.sobreaplicacion, 'N'))
        FROM aplicaciones_de_documentos a
        JOIN documentos_contables c ON c.id_documento_contable = a.idf_documento_contable
        WHERE a.idf_documento_aplicado = :id_documento_base AND a.fecha <= :fecha AND c.estado_del_documento = 'A'
        INTO :aplicado, :marcadas;
        saldo = original - aplicado;
        sobreaplicado = IIF(saldo < 0 OR marcadas > 0, 'S', 'N');
        IF (saldo <> 0) THEN
            SUSPEND;
    END
END^
SET TERM ; ^

-- Every charge of either side with all that was applied to it, paid or not.
CREATE VIEW v_saldos_cxx (idf_empresa, lado, nit, id_documento_base, fecha, fecha_de_vencimiento, moneda, tasa,
    original, aplicado, saldo) AS
SELECT d.idf_empresa, t.lado_cxx, d.nit, d.id_documento_contable, d.fecha,
       COALESCE(d.fecha_de_vencimiento, DATEADD(COALESCE(p.dias_de_credito, 0) DAY TO d.fecha)),
       d.idf_moneda, d.tasa_de_cambio, d.valor, COALESCE(ap.aplicado, 0), d.valor - COALESCE(ap.aplicado, 0)
FROM documentos_contables d
JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
LEFT JOIN clientes_y_proveedores p ON p.idf_empresa = d.idf_empresa AND p.nit = d.nit
LEFT JOIN (SELECT a.idf_documento_aplicado, SUM(a.valor_base) AS aplicado
           FROM aplicaciones_de_documentos a
           JOIN documentos_contables c ON c.id_documento_contable = a.idf_documento_contable
           WHERE c.estado_del_documento = 'A'
           GROUP BY a.idf_documento_aplicado) ap ON ap.idf_documento_aplicado = d.id_documento_contable
WHERE d.estado_del_documento = 'A' AND t.efecto_cxx = 'A';
