-- The open items of a side at a date (pr_saldos_cxx) ran every open charge through the
-- procedure's loop, most of them only to copy the amounts kept on the charge: the ageing took
-- three times a plain SELECT of the same charges. Those charges are now a view a report reads
-- in SQL; the procedure keeps the rest, each part found by an index:
--   v_cargos_al_dia_cxx   every active charge, neither reversed nor a reversal, whose kept
--                         applied amount falls short of it; it is open at a date when it is
--                         dated up to then and no counted application is dated after
--                         (ultima_aplicacion up to the date, or none);
--   pr_saldos_cxx_resto   the charges with an application after the date, the reversed and the
--                         voided ones, and the credits, read as before;
--   pr_saldos_cxx         the two together, for the reports that read every open item.
CREATE VIEW v_cargos_al_dia_cxx (idf_empresa, lado_cxx, nit, nombre, id_documento_base, idf_tipo_de_documento,
                                 fecha_documento, fecha_de_vencimiento, moneda, tasa, original, aplicado, saldo,
                                 sobreaplicado, ultima_aplicacion) AS
SELECT d.idf_empresa, t.lado_cxx, d.nit, d.nombre, d.id_documento_contable, d.idf_tipo_de_documento, d.fecha,
       COALESCE(d.fecha_de_vencimiento,
                DATEADD(COALESCE((SELECT p.dias_de_credito FROM clientes_y_proveedores p
                                  WHERE p.idf_empresa = d.idf_empresa AND p.nit = d.nit), 0) DAY TO d.fecha)),
       d.idf_moneda, d.tasa_de_cambio, d.valor, COALESCE(d.aplicado_activo_cxx, 0),
       CAST(d.valor - COALESCE(d.aplicado_activo_cxx, 0) AS NUMERIC(18,2)),
       IIF(d.valor - COALESCE(d.aplicado_activo_cxx, 0) < 0 OR COALESCE(d.sobreaplicaciones_activas_cxx, 0) > 0, 'S', 'N'),
       d.ultima_aplicacion_activa_cxx
FROM documentos_contables d
JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
WHERE t.efecto_cxx = 'A' AND d.estado_del_documento = 'A' AND d.idf_documento_revertido IS NULL AND d.idf_reversion IS NULL
  AND d.valor <> COALESCE(d.aplicado_activo_cxx, 0);

-- led by the date, as ix_documentos_fecha is, so that no reading by company takes it for another
CREATE INDEX ix_documentos_ultima_aplicacion ON documentos_contables (ultima_aplicacion_activa_cxx, idf_empresa);
-- the reversed and the voided documents of a company; every other document is null here
CREATE INDEX ix_documentos_revertido_anulado ON documentos_contables
    COMPUTED BY (IIF(idf_reversion IS NOT NULL OR estado_del_documento <> 'A', idf_empresa, NULL));

SET TERM ^ ;

-- The open items that v_cargos_al_dia_cxx does not give at the date.
CREATE PROCEDURE pr_saldos_cxx_resto (empresa d_llave, lado CHAR(1), fecha DATE)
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
        -- found by their indices: those with an application after the date, and the reversed and
        -- the voided ones without
        FROM (SELECT k.id_documento_contable FROM documentos_contables k
              WHERE k.idf_empresa = :empresa AND k.ultima_aplicacion_activa_cxx > :fecha
              UNION ALL
              SELECT k.id_documento_contable FROM documentos_contables k
              WHERE IIF(k.idf_reversion IS NOT NULL OR k.estado_del_documento <> 'A', k.idf_empresa, NULL) = :empresa
                AND COALESCE(k.ultima_aplicacion_activa_cxx, :fecha) <= :fecha) k
        JOIN documentos_contables d ON d.id_documento_contable = k.id_documento_contable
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

-- The open items of one side at a date: the charges the kept amounts give, then the rest.
CREATE OR ALTER PROCEDURE pr_saldos_cxx (empresa d_llave, lado CHAR(1), fecha DATE)
RETURNS (idf_empresa d_llave, lado_cxx CHAR(1), nit VARCHAR(20), nombre d_nombre, id_documento_base d_llave,
         idf_tipo_de_documento d_llave, fecha_documento DATE, fecha_de_vencimiento DATE, moneda d_llave, tasa d_tasa,
         original d_monto, aplicado d_monto, saldo d_monto, sobreaplicado CHAR(1))
AS
BEGIN
    FOR SELECT idf_empresa, lado_cxx, nit, nombre, id_documento_base, idf_tipo_de_documento, fecha_documento,
               fecha_de_vencimiento, moneda, tasa, original, aplicado, saldo, sobreaplicado
        FROM v_cargos_al_dia_cxx
        WHERE idf_empresa = :empresa AND lado_cxx = :lado AND fecha_documento <= :fecha
          AND COALESCE(ultima_aplicacion, fecha_documento) <= :fecha
        UNION ALL
        SELECT * FROM pr_saldos_cxx_resto(:empresa, :lado, :fecha)
        INTO :idf_empresa, :lado_cxx, :nit, :nombre, :id_documento_base, :idf_tipo_de_documento, :fecha_documento,
             :fecha_de_vencimiento, :moneda, :tasa, :original, :aplicado, :saldo, :sobreaplicado
    DO
        SUSPEND;
END^

SET TERM ; ^
