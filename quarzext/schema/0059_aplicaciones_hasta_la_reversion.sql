-- A reversal keeps the history of what it undoes. The applications of a reversed document, those
-- it made and those made to it, stay as they were written; the reversal that the document names
-- (idf_reversion, the reversal's key and date) ends them from its date on. Every book at a date
-- before the reversal reads the original, its applications and no reversal; from its date on,
-- the pair cancels out and the applications count no more: a charge a reversed payment paid is
-- open again, and a payment whose charge was reversed is a credit in the company's favour.
-- The reversals made before the program removed applications kept theirs, and read so now; the
-- applications a reversal removed since then are gone.
--
-- The open items of a side at a date (pr_saldos_cxx) also list each credit (a payment, a credit
-- note, a withholding) with what it has not applied then, as a negative balance, so that each
-- side adds up to its control accounts on the ledger at any date.
--
-- A reversal carries its original's bank account too, so that the bank's listings take the
-- cheque back; those written without it get it here.

SET TERM ^ ;

-- The amounts applied kept on each charge (migration 0042) from a company's applications: those
-- of an active credit that no reversal ended count; an ended one sends the charge to the reading
-- by date up to its reversal's date (ultima_aplicacion_activa_cxx). Only a charge whose figures
-- differ is written.
CREATE PROCEDURE pr_rehacer_aplicado_al_dia (empresa d_llave) AS
    DECLARE cargo d_llave;
    DECLARE aplicado d_monto;
    DECLARE marcadas INTEGER;
    DECLARE ultima DATE;
BEGIN
    FOR SELECT x.cargo, COALESCE(SUM(IIF(x.cuenta = 'S' AND x.fin IS NULL, x.base, 0)), 0),
               COUNT(IIF(x.cuenta = 'S' AND x.fin IS NULL AND x.sobre = 'S', 1, NULL)),
               MAX(IIF(x.fin IS NULL, IIF(x.cuenta = 'S', x.fecha, NULL), x.fin))
        FROM (SELECT a.idf_documento_aplicado cargo, a.valor_base base, a.sobreaplicacion sobre, a.cuenta_en_saldo cuenta,
                     a.fecha fecha,
                     (SELECT MIN(r.fecha) FROM documentos_contables r
                      WHERE r.idf_documento_revertido IN (a.idf_documento_contable, a.idf_documento_aplicado)) fin
              FROM aplicaciones_de_documentos a
              WHERE a.idf_empresa = :empresa) x
        GROUP BY x.cargo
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
      AND NOT EXISTS (SELECT 1 FROM aplicaciones_de_documentos a WHERE a.idf_documento_aplicado = d.id_documento_contable);
END^

-- The name a company import calls after its applications are in.
CREATE OR ALTER PROCEDURE pr_rehacer_aplicado_activo (empresa d_llave) AS
BEGIN
    EXECUTE PROCEDURE pr_rehacer_aplicado_al_dia (:empresa);
END^

-- An application counts in its charge's kept amounts while its credit is active and no reversal
-- ended it; one a reversal ended sends its charge to the reading by date up to the reversal.
CREATE OR ALTER TRIGGER tr_aplicaciones_aplicado_activo FOR aplicaciones_de_documentos AFTER INSERT OR UPDATE OR DELETE POSITION 10 AS
    DECLARE fin DATE;
BEGIN
    IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'RESUMENES_AL_FINAL') = 'S') THEN
        EXIT;
    IF (UPDATING) THEN
        IF (NEW.idf_documento_aplicado = OLD.idf_documento_aplicado AND NEW.idf_documento_contable = OLD.idf_documento_contable
            AND NEW.valor_base = OLD.valor_base AND NEW.fecha = OLD.fecha AND NEW.sobreaplicacion = OLD.sobreaplicacion
            AND NEW.cuenta_en_saldo IS NOT DISTINCT FROM OLD.cuenta_en_saldo) THEN
            EXIT;
    IF ((UPDATING OR DELETING) AND OLD.cuenta_en_saldo = 'S'
        AND NOT EXISTS (SELECT 1 FROM documentos_contables r
                        WHERE r.idf_documento_revertido IN (OLD.idf_documento_contable, OLD.idf_documento_aplicado))) THEN
        UPDATE documentos_contables
        SET aplicado_activo_cxx = COALESCE(aplicado_activo_cxx, 0) - OLD.valor_base,
            sobreaplicaciones_activas_cxx = COALESCE(sobreaplicaciones_activas_cxx, 0) - IIF(OLD.sobreaplicacion = 'S', 1, 0)
        WHERE id_documento_contable = OLD.idf_documento_aplicado;
    IF (INSERTING OR UPDATING) THEN
    BEGIN
        fin = (SELECT MIN(r.fecha) FROM documentos_contables r
               WHERE r.idf_documento_revertido IN (NEW.idf_documento_contable, NEW.idf_documento_aplicado));
        IF (fin IS NULL AND NEW.cuenta_en_saldo = 'S') THEN
            UPDATE documentos_contables
            SET aplicado_activo_cxx = COALESCE(aplicado_activo_cxx, 0) + NEW.valor_base,
                sobreaplicaciones_activas_cxx = COALESCE(sobreaplicaciones_activas_cxx, 0) + IIF(NEW.sobreaplicacion = 'S', 1, 0),
                ultima_aplicacion_activa_cxx = MAXVALUE(COALESCE(ultima_aplicacion_activa_cxx, NEW.fecha), NEW.fecha)
            WHERE id_documento_contable = NEW.idf_documento_aplicado;
        ELSE IF (fin IS NOT NULL) THEN
            UPDATE documentos_contables
            SET ultima_aplicacion_activa_cxx = MAXVALUE(COALESCE(ultima_aplicacion_activa_cxx, :fin), :fin)
            WHERE id_documento_contable = NEW.idf_documento_aplicado;
    END
END^

-- A credit voided or made active again takes its applications out of its charges' kept amounts
-- or puts them back (migration 0043). A document that comes to name its reversal ends its
-- applications that still counted, and one that no longer names it (its reversal taken away)
-- gives them back.
CREATE OR ALTER TRIGGER tr_documentos_aplicado_activo FOR documentos_contables AFTER UPDATE POSITION 10 AS
    DECLARE cargo d_llave;
    DECLARE base d_monto;
    DECLARE sobre CHAR(1);
    DECLARE fin DATE;
    DECLARE signo SMALLINT;
BEGIN
    IF (NEW.estado_del_documento IS DISTINCT FROM OLD.estado_del_documento) THEN
        UPDATE aplicaciones_de_documentos SET cuenta_en_saldo = IIF(NEW.estado_del_documento = 'A', 'S', 'N')
        WHERE idf_documento_contable = NEW.id_documento_contable;
    IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'RESUMENES_AL_FINAL') = 'S') THEN
        EXIT;
    IF ((NEW.idf_reversion IS NULL AND OLD.idf_reversion IS NOT NULL)
        OR (NEW.idf_reversion IS NOT NULL AND OLD.idf_reversion IS NULL)) THEN
    BEGIN
        signo = IIF(NEW.idf_reversion IS NULL, 1, -1);
        fin = (SELECT fecha FROM documentos_contables WHERE id_documento_contable = NEW.idf_reversion);
        FOR SELECT a.idf_documento_aplicado, a.valor_base, a.sobreaplicacion
            FROM aplicaciones_de_documentos a
            WHERE (a.idf_documento_contable = NEW.id_documento_contable OR a.idf_documento_aplicado = NEW.id_documento_contable)
              AND a.cuenta_en_saldo = 'S'
              -- one the other document's reversal ended already counts no more
              AND NOT EXISTS (SELECT 1 FROM documentos_contables r
                              WHERE r.idf_documento_revertido = IIF(a.idf_documento_contable = NEW.id_documento_contable,
                                                                    a.idf_documento_aplicado, a.idf_documento_contable))
            INTO :cargo, :base, :sobre
        DO
            UPDATE documentos_contables
            SET aplicado_activo_cxx = COALESCE(aplicado_activo_cxx, 0) + :signo * :base,
                sobreaplicaciones_activas_cxx = COALESCE(sobreaplicaciones_activas_cxx, 0) + :signo * IIF(:sobre = 'S', 1, 0),
                ultima_aplicacion_activa_cxx = IIF(CAST(:fin AS DATE) IS NULL, ultima_aplicacion_activa_cxx,
                                                   MAXVALUE(COALESCE(ultima_aplicacion_activa_cxx, :fin), :fin))
            WHERE id_documento_contable = :cargo;
    END
END^

-- What a credit applied up to a date, in its own currency: to active charges dated up to then,
-- the applications that no reversal dated up to then ended.
CREATE PROCEDURE pr_aplicado_del_credito (credito d_llave, fecha DATE) RETURNS (aplicado d_monto) AS
BEGIN
    aplicado = (SELECT COALESCE(SUM(a.valor), 0) FROM aplicaciones_de_documentos a
                JOIN documentos_contables g ON g.id_documento_contable = a.idf_documento_aplicado
                WHERE a.idf_documento_contable = :credito AND a.fecha <= :fecha
                  AND g.fecha <= :fecha AND g.estado_del_documento = 'A'
                  AND NOT EXISTS (SELECT 1 FROM documentos_contables r
                                  WHERE r.idf_documento_revertido IN (a.idf_documento_contable, a.idf_documento_aplicado)
                                    AND r.fecha <= :fecha));
    SUSPEND;
END^

-- The open items of one side at a date. A charge: dated up to then, less what active credits
-- applied to it up to then and that no reversal dated up to then ended; a reversed charge
-- counts until its reversal's date, a reversal never (the pair cancels out in the ledger from
-- then on). A charge none of whose counted applications is dated after the date takes its kept
-- amounts; one with such an application, or with one a reversal ended, reads them up to the
-- date. A credit: dated up to then and not reversed by then, with what it has not applied to
-- active charges dated up to then, as a negative balance in its own currency (original and
-- applied negative too), due on its date. The side's charges are read as before, with the
-- voided ones that kept applications, and its credits whose applications (kept in
-- monto_aplicado_cxp/_cxc) fall short of them; a credit applied in full is read only when one of
-- its applications may not count at the date (dated later, to a charge dated later, voided, or
-- reversed by then).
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
        FROM documentos_contables d
        JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        WHERE d.idf_empresa = :empresa AND d.fecha <= :fecha AND t.lado_cxx = :lado AND t.efecto_cxx = 'B'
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

-- The reversals written without their original's bank account, branch, party or series.
UPDATE documentos_contables r
SET r.idf_cuentabancaria = COALESCE(r.idf_cuentabancaria,
                                    (SELECT o.idf_cuentabancaria FROM documentos_contables o
                                     WHERE o.id_documento_contable = r.idf_documento_revertido)),
    r.idf_sucursal = COALESCE(r.idf_sucursal,
                              (SELECT o.idf_sucursal FROM documentos_contables o WHERE o.id_documento_contable = r.idf_documento_revertido)),
    r.nit = COALESCE(r.nit, (SELECT o.nit FROM documentos_contables o WHERE o.id_documento_contable = r.idf_documento_revertido)),
    r.serie = COALESCE(r.serie, (SELECT o.serie FROM documentos_contables o WHERE o.id_documento_contable = r.idf_documento_revertido))
WHERE r.idf_documento_revertido IS NOT NULL
  AND EXISTS (SELECT 1 FROM documentos_contables o
              WHERE o.id_documento_contable = r.idf_documento_revertido
                AND ((r.idf_cuentabancaria IS NULL AND o.idf_cuentabancaria IS NOT NULL)
                     OR (r.idf_sucursal IS NULL AND o.idf_sucursal IS NOT NULL)
                     OR (r.nit IS NULL AND o.nit IS NOT NULL)
                     OR (r.serie IS NULL AND o.serie IS NOT NULL)));

SET TERM ^ ;

-- The kept amounts of every company as the applications that reversals ended leave them.
EXECUTE BLOCK AS
    DECLARE empresa d_llave;
BEGIN
    FOR SELECT id_empresa FROM empresas INTO :empresa DO
        EXECUTE PROCEDURE pr_rehacer_aplicado_al_dia (:empresa);
END^

SET TERM ; ^
