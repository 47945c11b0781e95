-- The amounts applied by active credits kept on each charge (see the columns' migration),
-- kept up to date by the applications and the credits' state, and read by the open charges.

SET TERM ^ ;

-- Makes the kept amounts of a company's charges again from its applications' flags: after a
-- company import, whose file may bring them from an older version or not at all, and once
-- here. Each charge that has counted applications gets their figures, and any other that keeps
-- some is set back to none; only a charge whose figures differ is written.
CREATE PROCEDURE pr_rehacer_aplicado_activo (empresa d_llave) AS
    DECLARE cargo d_llave;
    DECLARE aplicado d_monto;
    DECLARE marcadas INTEGER;
    DECLARE ultima DATE;
BEGIN
    FOR SELECT a.idf_documento_aplicado, SUM(a.valor_base), COUNT(NULLIF(a.sobreaplicacion, 'N')), MAX(a.fecha)
        FROM aplicaciones_de_documentos a
        WHERE a.idf_empresa = :empresa AND a.cuenta_en_saldo = 'S'
        GROUP BY a.idf_documento_aplicado
        INTO :cargo, :aplicado, :marcadas, :ultima
    DO
        UPDATE documentos_contables
        SET aplicado_activo_cxx = :aplicado, sobreaplicaciones_activas_cxx = :marcadas, ultima_aplicacion_activa_cxx = :ultima
        WHERE id_documento_contable = :cargo
          AND (aplicado_activo_cxx IS DISTINCT FROM :aplicado OR sobreaplicaciones_activas_cxx IS DISTINCT FROM :marcadas
               OR ultima_aplicacion_activa_cxx IS DISTINCT FROM :ultima);
    UPDATE documentos_contables d
    SET aplicado_activo_cxx = 0, sobreaplicaciones_activas_cxx = 0, ultima_aplicacion_activa_cxx = NULL
    WHERE d.idf_empresa = :empresa
      AND (COALESCE(d.aplicado_activo_cxx, 0) <> 0 OR COALESCE(d.sobreaplicaciones_activas_cxx, 0) <> 0
           OR d.ultima_aplicacion_activa_cxx IS NOT NULL)
      AND NOT EXISTS (SELECT 1 FROM aplicaciones_de_documentos a
                      WHERE a.idf_documento_aplicado = d.id_documento_contable AND a.cuenta_en_saldo = 'S');
END^

-- Whether an application counts follows its credit, whoever writes it (a company import too:
-- its file may not say).
CREATE TRIGGER tr_aplicaciones_cuenta_en_saldo FOR aplicaciones_de_documentos BEFORE INSERT OR UPDATE POSITION 10 AS
BEGIN
    NEW.cuenta_en_saldo = COALESCE((SELECT IIF(estado_del_documento = 'A', 'S', 'N') FROM documentos_contables
                                    WHERE id_documento_contable = NEW.idf_documento_contable), 'N');
END^

CREATE TRIGGER tr_aplicaciones_aplicado_activo FOR aplicaciones_de_documentos AFTER INSERT OR UPDATE OR DELETE POSITION 10 AS
BEGIN
    IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'RESUMENES_AL_FINAL') = 'S') THEN
        EXIT;
    IF (UPDATING) THEN
        IF (NEW.idf_documento_aplicado = OLD.idf_documento_aplicado AND NEW.valor_base = OLD.valor_base
            AND NEW.fecha = OLD.fecha AND NEW.sobreaplicacion = OLD.sobreaplicacion
            AND NEW.cuenta_en_saldo IS NOT DISTINCT FROM OLD.cuenta_en_saldo) THEN
            EXIT;
    IF ((UPDATING OR DELETING) AND OLD.cuenta_en_saldo = 'S') THEN
        UPDATE documentos_contables
        SET aplicado_activo_cxx = COALESCE(aplicado_activo_cxx, 0) - OLD.valor_base,
            sobreaplicaciones_activas_cxx = COALESCE(sobreaplicaciones_activas_cxx, 0) - IIF(OLD.sobreaplicacion = 'S', 1, 0)
        WHERE id_documento_contable = OLD.idf_documento_aplicado;
    IF ((INSERTING OR UPDATING) AND NEW.cuenta_en_saldo = 'S') THEN
        UPDATE documentos_contables
        SET aplicado_activo_cxx = COALESCE(aplicado_activo_cxx, 0) + NEW.valor_base,
            sobreaplicaciones_activas_cxx = COALESCE(sobreaplicaciones_activas_cxx, 0) + IIF(NEW.sobreaplicacion = 'S', 1, 0),
            ultima_aplicacion_activa_cxx = MAXVALUE(COALESCE(ultima_aplicacion_activa_cxx, NEW.fecha), NEW.fecha)
        WHERE id_documento_contable = NEW.idf_documento_aplicado;
END^

-- A credit voided or made active again takes its applications out of its charges' kept
-- amounts or puts them back.
CREATE TRIGGER tr_documentos_aplicado_activo FOR documentos_contables AFTER UPDATE POSITION 10 AS
BEGIN
    IF (NEW.estado_del_documento IS DISTINCT FROM OLD.estado_del_documento) THEN
        UPDATE aplicaciones_de_documentos SET cuenta_en_saldo = IIF(NEW.estado_del_documento = 'A', 'S', 'N')
        WHERE idf_documento_contable = NEW.id_documento_contable;
END^

-- The open charges of one side at a date. A charge none of whose counted applications is
-- dated after the date takes its kept amounts; only one that has such an application reads
-- its applications up to the date. Same rows as before.
CREATE OR ALTER PROCEDURE pr_saldos_cxx (empresa d_llave, lado CHAR(1), fecha DATE)
RETURNS (idf_empresa d_llave, lado_cxx CHAR(1), nit VARCHAR(20), nombre d_nombre, id_documento_base d_llave,
         idf_tipo_de_documento d_llave, fecha_documento DATE, fecha_de_vencimiento DATE, moneda d_llave, tasa d_tasa,
         original d_monto, aplicado d_monto, saldo d_monto, sobreaplicado CHAR(1))
AS
    DECLARE marcadas INTEGER;
    DECLARE ultima DATE;
BEGIN
    FOR SELECT d.idf_empresa, t.lado_cxx, d.nit, d.nombre, d.id_documento_contable, d.idf_tipo_de_documento, d.fecha,
               COALESCE(d.fecha_de_vencimiento,
                        DATEADD(COALESCE((SELECT p.dias_de_credito FROM clientes_y_proveedores p
                                          WHERE p.idf_empresa = d.idf_empresa AND p.nit = d.nit), 0) DAY TO d.fecha)),
               d.idf_moneda, d.tasa_de_cambio, d.valor, COALESCE(d.aplicado_activo_cxx, 0),
               COALESCE(d.sobreaplicaciones_activas_cxx, 0), d.ultima_aplicacion_activa_cxx
        FROM documentos_contables d
        JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        WHERE d.idf_empresa = :empresa AND d.fecha <= :fecha AND d.estado_del_documento = 'A'
          AND t.lado_cxx = :lado AND t.efecto_cxx = 'A'
          AND (d.ultima_aplicacion_activa_cxx > :fecha OR d.valor <> COALESCE(d.aplicado_activo_cxx, 0))
        INTO :idf_empresa, :lado_cxx, :nit, :nombre, :id_documento_base, :idf_tipo_de_documento, :fecha_documento,
             :fecha_de_vencimiento, :moneda, :tasa, :original, :aplicado, :marcadas, :ultima
    DO
    BEGIN
        IF (ultima > fecha) THEN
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

-- The applications written so far. The triggers above act from this migration's end on, so
-- the flags are set here as they would.
UPDATE aplicaciones_de_documentos a
SET cuenta_en_saldo = COALESCE((SELECT IIF(c.estado_del_documento = 'A', 'S', 'N') FROM documentos_contables c
                                WHERE c.id_documento_contable = a.idf_documento_contable), 'N');

SET TERM ^ ;

EXECUTE BLOCK AS
    DECLARE empresa d_llave;
BEGIN
    FOR SELECT id_empresa FROM empresas INTO :empresa DO
        EXECUTE PROCEDURE pr_rehacer_aplicado_activo (:empresa);
END^

SET TERM ; ^
