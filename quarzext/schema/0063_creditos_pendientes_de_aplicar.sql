-- The credits (payments, credit notes, withholdings) that fall short of their applications are
-- listed in creditos_pendientes_cxx with their side, kept by the database whenever a document,
-- its applied amounts or its type change. The open items of a side at a date (pr_saldos_cxx)
-- read such credits from the list instead of reading all the side's credits up to the date,
-- most of them applied in full: the ageing read about 1.7 times the documents it read before
-- credits were listed. What a credit falls short of is the amount its applications keep
-- (monto_aplicado_cxp/_cxc), whatever the date, so the list needs no date; the charges, and the
-- credits applied in full that may not count at the date, are read as before (migration 0059).

CREATE TABLE creditos_pendientes_cxx (
    idf_documento_contable d_llave NOT NULL PRIMARY KEY,
    -- the credit's company; not called idf_empresa because these rows are the database's own
    -- figures, never exported, imported or deleted with a company by hand
    empresa_del_documento d_llave NOT NULL,
    lado_cxx CHAR(1) NOT NULL
);
CREATE INDEX ix_creditos_pendientes_cxx ON creditos_pendientes_cxx (empresa_del_documento, lado_cxx);

SET TERM ^ ;

-- The side of a credit that falls short of its applications; null for any other document.
CREATE FUNCTION fn_credito_pendiente_cxx (efecto CHAR(1), lado CHAR(1), estado CHAR(1), revertido d_llave, valor d_monto,
                                          aplicado_cxp d_monto, aplicado_cxc d_monto) RETURNS CHAR(1) AS
BEGIN
    RETURN IIF(efecto = 'B' AND lado IN ('P', 'C') AND estado = 'A' AND revertido IS NULL
               AND valor IS DISTINCT FROM COALESCE(IIF(lado = 'P', aplicado_cxp, aplicado_cxc), 0), lado, NULL);
END^

CREATE TRIGGER tr_documentos_credito_pendiente FOR documentos_contables AFTER INSERT OR UPDATE OR DELETE POSITION 30 AS
    DECLARE efecto CHAR(1);
    DECLARE lado CHAR(1);
BEGIN
    IF (UPDATING) THEN
        IF (NEW.id_documento_contable = OLD.id_documento_contable AND NEW.idf_empresa = OLD.idf_empresa
            AND NEW.idf_tipo_de_documento = OLD.idf_tipo_de_documento
            AND NEW.estado_del_documento IS NOT DISTINCT FROM OLD.estado_del_documento
            AND NEW.idf_documento_revertido IS NOT DISTINCT FROM OLD.idf_documento_revertido
            AND NEW.valor IS NOT DISTINCT FROM OLD.valor AND NEW.monto_aplicado_cxp IS NOT DISTINCT FROM OLD.monto_aplicado_cxp
            AND NEW.monto_aplicado_cxc IS NOT DISTINCT FROM OLD.monto_aplicado_cxc) THEN
            EXIT;
    IF (NOT INSERTING) THEN
        DELETE FROM creditos_pendientes_cxx WHERE idf_documento_contable = OLD.id_documento_contable;
    IF (DELETING) THEN
        EXIT;
    SELECT efecto_cxx, lado_cxx FROM tipos_de_documento WHERE id_tipo_de_documento = NEW.idf_tipo_de_documento INTO :efecto, :lado;
    lado = fn_credito_pendiente_cxx(efecto, lado, NEW.estado_del_documento, NEW.idf_documento_revertido, NEW.valor,
                                    NEW.monto_aplicado_cxp, NEW.monto_aplicado_cxc);
    IF (lado IS NOT NULL) THEN
        INSERT INTO creditos_pendientes_cxx (idf_documento_contable, empresa_del_documento, lado_cxx)
        VALUES (NEW.id_documento_contable, NEW.idf_empresa, :lado);
END^

-- A type that changes side or effect lists its documents again.
CREATE TRIGGER tr_tipos_creditos_pendientes FOR tipos_de_documento AFTER UPDATE AS
BEGIN
    IF (NEW.lado_cxx IS DISTINCT FROM OLD.lado_cxx OR NEW.efecto_cxx IS DISTINCT FROM OLD.efecto_cxx
        OR NEW.id_tipo_de_documento <> OLD.id_tipo_de_documento) THEN
    BEGIN
        DELETE FROM creditos_pendientes_cxx p
        WHERE EXISTS (SELECT 1 FROM documentos_contables d
                      WHERE d.id_documento_contable = p.idf_documento_contable AND d.idf_tipo_de_documento = NEW.id_tipo_de_documento);
        INSERT INTO creditos_pendientes_cxx (idf_documento_contable, empresa_del_documento, lado_cxx)
            SELECT d.id_documento_contable, d.idf_empresa, NEW.lado_cxx FROM documentos_contables d
            WHERE d.idf_tipo_de_documento = NEW.id_tipo_de_documento
              AND fn_credito_pendiente_cxx(NEW.efecto_cxx, NEW.lado_cxx, d.estado_del_documento, d.idf_documento_revertido, d.valor,
                                           d.monto_aplicado_cxp, d.monto_aplicado_cxc) IS NOT NULL;
    END
END^

-- A company's credits that fall short, listed anew.
CREATE PROCEDURE pr_listar_creditos_pendientes (empresa d_llave) AS
BEGIN
    DELETE FROM creditos_pendientes_cxx WHERE empresa_del_documento = :empresa;
    INSERT INTO creditos_pendientes_cxx (idf_documento_contable, empresa_del_documento, lado_cxx)
        SELECT d.id_documento_contable, d.idf_empresa, t.lado_cxx
        FROM tipos_de_documento t JOIN documentos_contables d ON d.idf_tipo_de_documento = t.id_tipo_de_documento
        WHERE t.efecto_cxx = 'B' AND d.idf_empresa = :empresa
          AND fn_credito_pendiente_cxx(t.efecto_cxx, t.lado_cxx, d.estado_del_documento, d.idf_documento_revertido, d.valor,
                                       d.monto_aplicado_cxp, d.monto_aplicado_cxc) IS NOT NULL;
END^

EXECUTE BLOCK AS
    DECLARE empresa d_llave;
BEGIN
    FOR SELECT id_empresa FROM empresas INTO :empresa DO
        EXECUTE PROCEDURE pr_listar_creditos_pendientes (:empresa);
END^

CREATE OR ALTER PROCEDURE pr_saldos_cxx (empresa d_llave, lado CHAR(1), fecha DATE)
RETURNS (idf_empresa d_llave, lado_cxx CHAR(1), nit VARCHAR(20), nombre d_nombre, id_documento_base d_llave,
         idf_tipo_de_documento d_llave, fecha_documento DATE, fecha_de_vencimiento DATE, moneda d_llave, tasa d_tasa,
         original d_monto, aplicado d_monto, saldo d_monto, sobreaplicado CHAR(1))
AS
    DECLARE marcadas INTEGER;
    DECLARE ultima DATE;
    DECLARE efecto CHAR(1);
    DECLARE estado CHAR(1);
    DECLARE revertido_el DATE;
    DECLARE credito d_llave;
    DECLARE cargo_anulado d_llave;
    DECLARE reversion d_llave;
BEGIN
    FOR SELECT d.idf_empresa, t.lado_cxx, d.nit, d.nombre, d.id_documento_contable, d.idf_tipo_de_documento, d.fecha,
               COALESCE(d.fecha_de_vencimiento,
                        DATEADD(COALESCE((SELECT p.dias_de_credito FROM clientes_y_proveedores p
                                          WHERE p.idf_empresa = d.idf_empresa AND p.nit = d.nit), 0) DAY TO d.fecha)),
               d.idf_moneda, d.tasa_de_cambio, d.valor, COALESCE(d.aplicado_activo_cxx, 0),
               COALESCE(d.sobreaplicaciones_activas_cxx, 0), d.ultima_aplicacion_activa_cxx, t.efecto_cxx,
               d.estado_del_documento, d.idf_reversion
        FROM documentos_contables d
        JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        WHERE d.idf_empresa = :empresa AND d.fecha <= :fecha AND t.lado_cxx = :lado AND t.efecto_cxx = 'A'
          AND d.idf_documento_revertido IS NULL
          AND ((d.estado_del_documento = 'A'
                AND (d.ultima_aplicacion_activa_cxx > :fecha OR d.valor <> COALESCE(d.aplicado_activo_cxx, 0)))
               -- a voided charge that kept applications: its credits are read below
               OR (d.estado_del_documento = 'N'
                   AND COALESCE(IIF(:lado = 'P', d.monto_aplicado_cxp, d.monto_aplicado_cxc), 0) <> 0))
        UNION ALL
        SELECT d.idf_empresa, t.lado_cxx, d.nit, d.nombre, d.id_documento_contable, d.idf_tipo_de_documento, d.fecha, d.fecha,
               d.idf_moneda, d.tasa_de_cambio, d.valor, 0, 0, NULL, t.efecto_cxx, d.estado_del_documento, d.idf_reversion
        -- found among the credits that fall short, not among all the side's credits
        FROM creditos_pendientes_cxx p
        JOIN documentos_contables d ON d.id_documento_contable = p.idf_documento_contable
        JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        WHERE p.empresa_del_documento = :empresa AND p.lado_cxx = :lado
          AND d.idf_empresa = :empresa AND d.fecha <= :fecha AND t.lado_cxx = :lado AND t.efecto_cxx = 'B'
          AND d.estado_del_documento = 'A' AND d.idf_documento_revertido IS NULL
          AND d.valor <> COALESCE(IIF(:lado = 'P', d.monto_aplicado_cxp, d.monto_aplicado_cxc), 0)
        INTO :idf_empresa, :lado_cxx, :nit, :nombre, :id_documento_base, :idf_tipo_de_documento, :fecha_documento,
             :fecha_de_vencimiento, :moneda, :tasa, :original, :aplicado, :marcadas, :ultima, :efecto, :estado, :reversion
    DO
    BEGIN
        revertido_el = NULL;
        IF (reversion IS NOT NULL) THEN
            SELECT fecha FROM documentos_contables WHERE id_documento_contable = :reversion INTO :revertido_el;
        IF (estado = 'N') THEN
        BEGIN
            -- Its credits applied in full that no application read below takes: each once, by the
            -- first of its voided charges.
            cargo_anulado = id_documento_base;
            FOR SELECT d.idf_empresa, t.lado_cxx, d.nit, d.nombre, d.id_documento_contable, d.idf_tipo_de_documento, d.fecha,
                       d.fecha, d.idf_moneda, d.tasa_de_cambio, d.valor,
                       (SELECT aplicado FROM pr_aplicado_del_credito(d.id_documento_contable, :fecha))
                FROM aplicaciones_de_documentos v
                JOIN documentos_contables d ON d.id_documento_contable = v.idf_documento_contable
                JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
                WHERE v.idf_documento_aplicado = :cargo_anulado AND d.fecha <= :fecha AND d.estado_del_documento = 'A'
                  AND t.lado_cxx = :lado AND t.efecto_cxx = 'B' AND d.idf_documento_revertido IS NULL
                  AND d.valor = COALESCE(IIF(:lado = 'P', d.monto_aplicado_cxp, d.monto_aplicado_cxc), 0)
                  AND (d.idf_reversion IS NULL
                       OR (SELECT r.fecha FROM documentos_contables r WHERE r.id_documento_contable = d.idf_reversion) > :fecha)
                  AND NOT EXISTS (SELECT 1 FROM aplicaciones_de_documentos b
                                  JOIN documentos_contables g ON g.id_documento_contable = b.idf_documento_aplicado
                                  WHERE b.idf_documento_contable = d.id_documento_contable
                                    AND (b.fecha > :fecha OR g.fecha > :fecha
                                         OR (g.idf_reversion IS NOT NULL AND (SELECT r.fecha FROM documentos_contables r
                                                                              WHERE r.id_documento_contable = g.idf_reversion) <= :fecha)
                                         OR (g.estado_del_documento = 'N' AND g.id_documento_contable < :cargo_anulado)))
                INTO :idf_empresa, :lado_cxx, :nit, :nombre, :id_documento_base, :idf_tipo_de_documento, :fecha_documento,
                     :fecha_de_vencimiento, :moneda, :tasa, :original, :aplicado
            DO
            BEGIN
                saldo = aplicado - original;
                original = -original;
                aplicado = -aplicado;
                sobreaplicado = 'N';
                IF (saldo <> 0) THEN
                    SUSPEND;
            END
        END
        ELSE IF (revertido_el IS NULL OR revertido_el > fecha) THEN
        BEGIN
            IF (efecto = 'A') THEN
            BEGIN
                IF (ultima > fecha) THEN
                    SELECT COALESCE(SUM(a.valor_base), 0), COUNT(NULLIF(a.sobreaplicacion, 'N'))
                    FROM aplicaciones_de_documentos a
                    JOIN documentos_contables c ON c.id_documento_contable = a.idf_documento_contable
                    WHERE a.idf_documento_aplicado = :id_documento_base AND a.fecha <= :fecha AND c.estado_del_documento = 'A'
                      AND NOT EXISTS (SELECT 1 FROM documentos_contables r
                                      WHERE r.idf_documento_revertido IN (a.idf_documento_contable, a.idf_documento_aplicado)
                                        AND r.fecha <= :fecha)
                    INTO :aplicado, :marcadas;
                saldo = original - aplicado;
                sobreaplicado = IIF(saldo < 0 OR marcadas > 0, 'S', 'N');
            END
            ELSE
            BEGIN
                SELECT aplicado FROM pr_aplicado_del_credito(:id_documento_base, :fecha) INTO :aplicado;
                saldo = aplicado - original;
                original = -original;
                aplicado = -aplicado;
                sobreaplicado = 'N';
            END
            IF (saldo <> 0) THEN
                SUSPEND;
        END
    END

    -- The credits applied in full with an application that may not count at the date: dated
    -- later, to a charge dated later, or to a charge reversed by then.
    FOR SELECT DISTINCT x.credito
        FROM (SELECT a.idf_documento_contable AS credito FROM aplicaciones_de_documentos a
              WHERE a.idf_empresa = :empresa AND a.fecha > :fecha
              UNION ALL
              SELECT a.idf_documento_contable FROM documentos_contables g
              JOIN aplicaciones_de_documentos a ON a.idf_documento_aplicado = g.id_documento_contable
              WHERE g.idf_empresa = :empresa AND g.fecha > :fecha
              UNION ALL
              -- the reversals first, by their index (an outer join reads its first table first)
              SELECT a.idf_documento_contable FROM documentos_contables r
              LEFT JOIN aplicaciones_de_documentos a ON a.idf_documento_aplicado = r.idf_documento_revertido
              WHERE r.idf_documento_revertido > '' AND r.idf_empresa || '' = :empresa AND r.fecha <= :fecha
                AND a.idf_documento_contable IS NOT NULL) x
        INTO :credito
    DO
        FOR SELECT d.idf_empresa, t.lado_cxx, d.nit, d.nombre, d.id_documento_contable, d.idf_tipo_de_documento, d.fecha, d.fecha,
                   d.idf_moneda, d.tasa_de_cambio, d.valor,
                   (SELECT aplicado FROM pr_aplicado_del_credito(d.id_documento_contable, :fecha))
            FROM documentos_contables d
            JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
            WHERE d.id_documento_contable = :credito AND d.fecha <= :fecha AND d.estado_del_documento = 'A'
              AND t.lado_cxx = :lado AND t.efecto_cxx = 'B' AND d.idf_documento_revertido IS NULL
              -- those that fall short were read above
              AND d.valor = COALESCE(IIF(:lado = 'P', d.monto_aplicado_cxp, d.monto_aplicado_cxc), 0)
              AND (d.idf_reversion IS NULL
                   OR (SELECT r.fecha FROM documentos_contables r WHERE r.id_documento_contable = d.idf_reversion) > :fecha)
            INTO :idf_empresa, :lado_cxx, :nit, :nombre, :id_documento_base, :idf_tipo_de_documento, :fecha_documento,
                 :fecha_de_vencimiento, :moneda, :tasa, :original, :aplicado
        DO
        BEGIN
            saldo = aplicado - original;
            original = -original;
            aplicado = -aplicado;
            sobreaplicado = 'N';
            IF (saldo <> 0) THEN
                SUSPEND;
        END
END^

SET TERM ; ^
