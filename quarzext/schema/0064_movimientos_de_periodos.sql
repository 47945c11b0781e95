-- What the active lines of each period add to each account, by the documents' origin, branch and
-- type, kept by the database as the lines are written: a statement or summary of an open year
-- reads a few thousand rows instead of every line of the year (the stored balances hold closed
-- months only). A write only inserts: its rows go to movimientos_pendientes, so stations saving
-- at once never wait on each other's sums. pr_juntar_movimientos later folds a period's pending
-- rows into movimientos_de_periodos, one row per account, origin, branch and type, in a
-- transaction of its own that gives up at once when another is folding the same rows; readers add
-- both tables, so what they read is right whether the folding ran or not. Only a line whose
-- company is its document's counts, as the books read them. Each row also counts its lines, so
-- that an account whose lines all went (a document voided or deleted) has no row, as when the
-- lines themselves were read. These rows are the database's own figures: never exported or
-- imported, an import rebuilds them (pr_rehacer_movimientos), as does a writer of whole books that
-- sets MOVIMIENTOS_AL_FINAL in its transaction.

-- Neither table refers to its period: a reference waits while another save holds the period's
-- row (its document counter), and the sums must never make a save or a folding wait. The
-- period's deletion takes its rows with it (tr_periodos_movimientos).
CREATE TABLE movimientos_de_periodos (
    idf_periodo_mensual d_llave NOT NULL,
    idf_cuenta_contable d_llave NOT NULL,
    -- the documents' origin and branch, '' for none (the year's closing is told by the origin),
    -- and type
    origen d_llave NOT NULL,
    sucursal d_llave NOT NULL,
    tipo d_llave NOT NULL,
    debe NUMERIC(18,2) NOT NULL,
    haber NUMERIC(18,2) NOT NULL,
    lineas INTEGER NOT NULL,
    PRIMARY KEY (idf_periodo_mensual, idf_cuenta_contable, origen, sucursal, tipo)
);

CREATE TABLE movimientos_pendientes (
    idf_periodo_mensual d_llave NOT NULL,
    idf_cuenta_contable d_llave NOT NULL,
    origen d_llave NOT NULL,
    sucursal d_llave NOT NULL,
    tipo d_llave NOT NULL,
    debe NUMERIC(18,2) NOT NULL,
    haber NUMERIC(18,2) NOT NULL,
    lineas INTEGER NOT NULL
);
CREATE INDEX ix_movimientos_pendientes ON movimientos_pendientes (idf_periodo_mensual);

SET TERM ^ ;

CREATE TRIGGER tr_periodos_movimientos FOR periodos_mensuales AFTER DELETE AS
BEGIN
    DELETE FROM movimientos_pendientes WHERE idf_periodo_mensual = OLD.id_periodo_mensual;
    DELETE FROM movimientos_de_periodos WHERE idf_periodo_mensual = OLD.id_periodo_mensual;
END^

-- A line comes in or goes out of its period's sums.
CREATE PROCEDURE pr_mover_linea (documento d_llave, empresa d_llave, cuenta d_llave, debe NUMERIC(18,2), haber NUMERIC(18,2),
                                 signo SMALLINT) AS
    DECLARE periodo d_llave;
    DECLARE origen d_llave;
    DECLARE sucursal d_llave;
    DECLARE tipo d_llave;
BEGIN
    -- A document deleted with its lines is gone already when they go: its own trigger took them out.
    SELECT idf_periodo_mensual, COALESCE(idf_origen_de_documento, ''), COALESCE(idf_sucursal, ''), idf_tipo_de_documento
    FROM documentos_contables
    WHERE id_documento_contable = :documento AND estado_del_documento = 'A' AND idf_empresa = :empresa
    INTO :periodo, :origen, :sucursal, :tipo;
    IF (periodo IS NOT NULL) THEN
        INSERT INTO movimientos_pendientes (idf_periodo_mensual, idf_cuenta_contable, origen, sucursal, tipo, debe, haber, lineas)
        VALUES (:periodo, :cuenta, :origen, :sucursal, :tipo, :signo * :debe, :signo * :haber, :signo);
END^

-- A whole document comes in or goes out, as it was (OLD) or as it is (NEW).
CREATE PROCEDURE pr_mover_documento (documento d_llave, empresa d_llave, periodo d_llave, origen d_llave, sucursal d_llave,
                                     tipo d_llave, signo SMALLINT) AS
BEGIN
    INSERT INTO movimientos_pendientes (idf_periodo_mensual, idf_cuenta_contable, origen, sucursal, tipo, debe, haber, lineas)
        SELECT :periodo, dd.idf_cuenta_contable, COALESCE(:origen, ''), COALESCE(:sucursal, ''), :tipo, :signo * SUM(dd.debe),
               :signo * SUM(dd.haber), :signo * COUNT(*)
        FROM detalles_de_documentos dd
        WHERE dd.idf_documento_contable = :documento AND dd.idf_empresa = :empresa
        GROUP BY dd.idf_cuenta_contable;
END^

CREATE TRIGGER tr_detalles_movimientos FOR detalles_de_documentos AFTER INSERT OR UPDATE OR DELETE POSITION 30 AS
BEGIN
    IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'RESUMENES_AL_FINAL') = 'S'
        OR RDB$GET_CONTEXT('USER_TRANSACTION', 'MOVIMIENTOS_AL_FINAL') = 'S') THEN
        EXIT;
    IF (UPDATING) THEN
        IF (NEW.idf_documento_contable IS NOT DISTINCT FROM OLD.idf_documento_contable
            AND NEW.idf_cuenta_contable IS NOT DISTINCT FROM OLD.idf_cuenta_contable
            AND NEW.idf_empresa IS NOT DISTINCT FROM OLD.idf_empresa
            AND NEW.debe IS NOT DISTINCT FROM OLD.debe AND NEW.haber IS NOT DISTINCT FROM OLD.haber) THEN
            EXIT;
    IF (UPDATING OR DELETING) THEN
        EXECUTE PROCEDURE pr_mover_linea (OLD.idf_documento_contable, OLD.idf_empresa, OLD.idf_cuenta_contable,
                                          OLD.debe, OLD.haber, -1);
    IF (INSERTING OR UPDATING) THEN
        EXECUTE PROCEDURE pr_mover_linea (NEW.idf_documento_contable, NEW.idf_empresa, NEW.idf_cuenta_contable,
                                          NEW.debe, NEW.haber, 1);
END^

-- Voided or brought back, moved to another month, origin, branch, type or company, or deleted:
-- its lines, still there when the document's own triggers run (a deletion takes them after),
-- move with it.
CREATE TRIGGER tr_documentos_movimientos FOR documentos_contables AFTER UPDATE OR DELETE POSITION 40 AS
BEGIN
    IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'RESUMENES_AL_FINAL') = 'S'
        OR RDB$GET_CONTEXT('USER_TRANSACTION', 'MOVIMIENTOS_AL_FINAL') = 'S') THEN
        EXIT;
    IF (UPDATING) THEN
        IF (NEW.id_documento_contable = OLD.id_documento_contable
            AND NEW.estado_del_documento IS NOT DISTINCT FROM OLD.estado_del_documento
            AND NEW.idf_periodo_mensual IS NOT DISTINCT FROM OLD.idf_periodo_mensual
            AND NEW.idf_origen_de_documento IS NOT DISTINCT FROM OLD.idf_origen_de_documento
            AND NEW.idf_sucursal IS NOT DISTINCT FROM OLD.idf_sucursal
            AND NEW.idf_tipo_de_documento IS NOT DISTINCT FROM OLD.idf_tipo_de_documento
            AND NEW.idf_empresa IS NOT DISTINCT FROM OLD.idf_empresa) THEN
            EXIT;
    IF (OLD.estado_del_documento = 'A') THEN
        EXECUTE PROCEDURE pr_mover_documento (OLD.id_documento_contable, OLD.idf_empresa, OLD.idf_periodo_mensual,
                                              OLD.idf_origen_de_documento, OLD.idf_sucursal, OLD.idf_tipo_de_documento, -1);
    IF (UPDATING) THEN
        IF (NEW.estado_del_documento = 'A') THEN
            EXECUTE PROCEDURE pr_mover_documento (NEW.id_documento_contable, NEW.idf_empresa, NEW.idf_periodo_mensual,
                                                  NEW.idf_origen_de_documento, NEW.idf_sucursal, NEW.idf_tipo_de_documento, 1);
END^

-- Adds to the folded sums of one period, account, origin, branch and type; a row left with no
-- line goes.
CREATE PROCEDURE pr_sumar_movimientos (periodo d_llave, cuenta d_llave, origen d_llave, sucursal d_llave, tipo d_llave,
                                       debe NUMERIC(18,2), haber NUMERIC(18,2), lineas INTEGER) AS
BEGIN
    IF (debe = 0 AND haber = 0 AND lineas = 0) THEN
        EXIT;
    UPDATE movimientos_de_periodos m SET m.debe = m.debe + :debe, m.haber = m.haber + :haber, m.lineas = m.lineas + :lineas
    WHERE m.idf_periodo_mensual = :periodo AND m.idf_cuenta_contable = :cuenta AND m.origen = :origen
      AND m.sucursal = :sucursal AND m.tipo = :tipo;
    IF (ROW_COUNT = 0) THEN
        INSERT INTO movimientos_de_periodos (idf_periodo_mensual, idf_cuenta_contable, origen, sucursal, tipo, debe, haber, lineas)
        VALUES (:periodo, :cuenta, :origen, :sucursal, :tipo, :debe, :haber, :lineas);
    DELETE FROM movimientos_de_periodos m
    WHERE m.idf_periodo_mensual = :periodo AND m.idf_cuenta_contable = :cuenta AND m.origen = :origen
      AND m.sucursal = :sucursal AND m.tipo = :tipo AND m.lineas = 0 AND m.debe = 0 AND m.haber = 0;
END^

-- Folds a period's pending rows into its sums. Each row is taken out by its own key as it is
-- read and counts only when this call took it out, so the sums gain exactly what left the
-- pending rows whatever the transaction sees (another folding may have taken a row since it was
-- read). Run in a transaction that does not wait: another folding of the same rows under way
-- makes this one fail, and the caller lets it go.
CREATE PROCEDURE pr_juntar_movimientos (periodo d_llave) AS
    DECLARE llave CHAR(8) CHARACTER SET OCTETS;
    DECLARE cuenta d_llave;
    DECLARE origen d_llave;
    DECLARE sucursal d_llave;
    DECLARE tipo d_llave;
    DECLARE debe NUMERIC(18,2);
    DECLARE haber NUMERIC(18,2);
    DECLARE lineas INTEGER;
    DECLARE cuenta_sumada d_llave;
    DECLARE origen_sumado d_llave;
    DECLARE sucursal_sumada d_llave;
    DECLARE tipo_sumado d_llave;
    DECLARE debe_sumado NUMERIC(18,2) = 0;
    DECLARE haber_sumado NUMERIC(18,2) = 0;
    DECLARE lineas_sumadas INTEGER = 0;
BEGIN
    FOR SELECT p.rdb$db_key, p.idf_cuenta_contable, p.origen, p.sucursal, p.tipo, p.debe, p.haber, p.lineas
        FROM movimientos_pendientes p
        WHERE p.idf_periodo_mensual = :periodo
        ORDER BY p.idf_cuenta_contable, p.origen, p.sucursal, p.tipo
        INTO :llave, :cuenta, :origen, :sucursal, :tipo, :debe, :haber, :lineas
    DO
    BEGIN
        -- The key with the row's own values: a row that took a freed place is another row.
        DELETE FROM movimientos_pendientes p
        WHERE p.rdb$db_key = :llave AND p.idf_periodo_mensual = :periodo AND p.idf_cuenta_contable = :cuenta
          AND p.origen = :origen AND p.sucursal = :sucursal AND p.tipo = :tipo AND p.debe = :debe AND p.haber = :haber
          AND p.lineas = :lineas;
        IF (ROW_COUNT = 0) THEN
        BEGIN
            debe = 0;
            haber = 0;
            lineas = 0;
        END
        IF (cuenta_sumada IS NOT NULL
            AND (cuenta <> cuenta_sumada OR origen <> origen_sumado OR sucursal <> sucursal_sumada OR tipo <> tipo_sumado)) THEN
        BEGIN
            EXECUTE PROCEDURE pr_sumar_movimientos (:periodo, :cuenta_sumada, :origen_sumado, :sucursal_sumada, :tipo_sumado,
                                                    :debe_sumado, :haber_sumado, :lineas_sumadas);
            debe_sumado = 0;
            haber_sumado = 0;
            lineas_sumadas = 0;
        END
        cuenta_sumada = cuenta;
        origen_sumado = origen;
        sucursal_sumada = sucursal;
        tipo_sumado = tipo;
        debe_sumado = debe_sumado + debe;
        haber_sumado = haber_sumado + haber;
        lineas_sumadas = lineas_sumadas + lineas;
    END
    IF (cuenta_sumada IS NOT NULL) THEN
        EXECUTE PROCEDURE pr_sumar_movimientos (:periodo, :cuenta_sumada, :origen_sumado, :sucursal_sumada, :tipo_sumado,
                                                :debe_sumado, :haber_sumado, :lineas_sumadas);
END^

-- Folds every period of a company that has pending rows. A period whose rows another folding
-- holds keeps them pending this time; the others are folded all the same.
CREATE PROCEDURE pr_juntar_movimientos_empresa (empresa d_llave) AS
    DECLARE periodo d_llave;
BEGIN
    FOR SELECT DISTINCT p.idf_periodo_mensual
        FROM movimientos_pendientes p JOIN periodos_mensuales m ON m.id_periodo_mensual = p.idf_periodo_mensual
        WHERE m.idf_empresa = :empresa
        INTO :periodo
    DO
    BEGIN
        EXECUTE PROCEDURE pr_juntar_movimientos (:periodo);
        WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock, GDSCODE unique_key_violation,
             GDSCODE no_dup DO
        BEGIN
        END
    END
END^

-- A company's sums made again from its lines, as an import leaves them (its triggers step aside).
CREATE PROCEDURE pr_rehacer_movimientos (empresa d_llave) AS
BEGIN
    DELETE FROM movimientos_pendientes p
    WHERE EXISTS (SELECT 1 FROM periodos_mensuales m WHERE m.id_periodo_mensual = p.idf_periodo_mensual AND m.idf_empresa = :empresa);
    DELETE FROM movimientos_de_periodos p
    WHERE EXISTS (SELECT 1 FROM periodos_mensuales m WHERE m.id_periodo_mensual = p.idf_periodo_mensual AND m.idf_empresa = :empresa);
    INSERT INTO movimientos_de_periodos (idf_periodo_mensual, idf_cuenta_contable, origen, sucursal, tipo, debe, haber, lineas)
        SELECT x.periodo, x.cuenta, x.origen, x.sucursal, x.tipo, SUM(x.debe), SUM(x.haber), COUNT(*)
        FROM (SELECT d.idf_periodo_mensual AS periodo, dd.idf_cuenta_contable AS cuenta,
                     COALESCE(d.idf_origen_de_documento, '') AS origen, COALESCE(d.idf_sucursal, '') AS sucursal,
                     d.idf_tipo_de_documento AS tipo, dd.debe, dd.haber
              FROM documentos_contables d
              JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable || ''
              WHERE d.idf_empresa = :empresa AND dd.idf_empresa = :empresa AND d.estado_del_documento = 'A'
              ROWS 2000000000) x
        GROUP BY x.periodo, x.cuenta, x.origen, x.sucursal, x.tipo;
END^

-- The sums of a company's periods from order despues_de (not included) to hasta, one row per
-- period, account, origin, branch and type that has lines, folded or not.
CREATE PROCEDURE pr_movimientos_de_periodos (empresa d_llave, despues_de INTEGER, hasta INTEGER)
RETURNS (idf_periodo_mensual d_llave, orden INTEGER, idf_cuenta_contable d_llave, origen d_llave, sucursal d_llave,
         tipo d_llave, debe NUMERIC(18,2), haber NUMERIC(18,2), lineas INTEGER) AS
BEGIN
    FOR SELECT id_periodo_mensual, orden FROM v_periodos_ordenados
        WHERE idf_empresa = :empresa AND orden > :despues_de AND orden <= :hasta
        INTO :idf_periodo_mensual, :orden
    DO
        FOR SELECT x.cuenta, x.origen, x.sucursal, x.tipo, SUM(x.debe), SUM(x.haber), SUM(x.lineas)
            FROM (SELECT m.idf_cuenta_contable AS cuenta, m.origen, m.sucursal, m.tipo, m.debe, m.haber, m.lineas
                  FROM movimientos_de_periodos m WHERE m.idf_periodo_mensual = :idf_periodo_mensual
                  UNION ALL
                  SELECT p.idf_cuenta_contable, p.origen, p.sucursal, p.tipo, p.debe, p.haber, p.lineas
                  FROM movimientos_pendientes p WHERE p.idf_periodo_mensual = :idf_periodo_mensual) x
            GROUP BY x.cuenta, x.origen, x.sucursal, x.tipo
            HAVING SUM(x.lineas) <> 0
            INTO :idf_cuenta_contable, :origen, :sucursal, :tipo, :debe, :haber, :lineas
        DO
            SUSPEND;
END^

-- What the active lines of the company's periods after order despues_de up to hasta add to each
-- account, read from the lines themselves (as pr_movimientos_entre read them before the sums were
-- kept): the check of what the books keep compares with it.
CREATE PROCEDURE pr_movimientos_de_lineas (empresa d_llave, despues_de INTEGER, hasta INTEGER)
RETURNS (idf_periodo_mensual d_llave, idf_cuenta_contable d_llave, debe NUMERIC(18,2), haber NUMERIC(18,2), lineas INTEGER) AS
BEGIN
    FOR SELECT id_periodo_mensual FROM v_periodos_ordenados
        WHERE idf_empresa = :empresa AND orden > :despues_de AND orden <= :hasta
        INTO :idf_periodo_mensual
    DO
        FOR SELECT x.cuenta, SUM(x.debe), SUM(x.haber), COUNT(*)
            FROM (SELECT dd.idf_cuenta_contable AS cuenta, dd.debe, dd.haber
                  FROM documentos_contables d
                  LEFT JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
                  WHERE d.idf_periodo_mensual = :idf_periodo_mensual AND dd.idf_empresa || '' = :empresa
                    AND d.estado_del_documento = 'A'
                  ROWS 2000000000) x
            GROUP BY x.cuenta
            INTO :idf_cuenta_contable, :debe, :haber, :lineas
        DO
            SUSPEND;
END^

-- The stored closings that differ from the lines, as before, and now also each period's sums that
-- differ from its lines (guardado the sums' debits less credits, segun_lineas the lines'): 0 proves
-- that every figure later reads start from is what the lines add. It reads every line of the
-- company, for the support department.
CREATE OR ALTER PROCEDURE pr_saldos_guardados_errados (empresa d_llave)
RETURNS (idf_periodo_mensual d_llave, idf_cuenta_contable d_llave, guardado NUMERIC(18,2), segun_lineas NUMERIC(18,2)) AS
    DECLARE anterior d_llave;
    DECLARE orden_anterior INTEGER = -1;
    DECLARE periodo d_llave;
    DECLARE orden INTEGER;
BEGIN
    FOR SELECT o.id_periodo_mensual, o.orden
        FROM saldos_al_dia s JOIN v_periodos_ordenados o ON o.id_periodo_mensual = s.idf_periodo_mensual
        WHERE s.empresa_del_periodo = :empresa
        ORDER BY o.orden
        INTO :periodo, :orden
    DO BEGIN
        -- one grouping over the three sources: the engine would read the movements again for
        -- every stored row of an outer join
        FOR SELECT x.cuenta, SUM(x.guardado), SUM(x.segun_lineas)
            FROM (SELECT s.idf_cuenta_contable AS cuenta, s.saldo AS guardado, CAST(0 AS NUMERIC(18,2)) AS segun_lineas
                  FROM saldos_de_cuentas s WHERE s.idf_periodo_mensual = :periodo
                  UNION ALL
                  SELECT s.idf_cuenta_contable, 0, s.saldo FROM saldos_de_cuentas s WHERE s.idf_periodo_mensual = :anterior
                  UNION ALL
                  SELECT m.idf_cuenta_contable, 0, m.debe - m.haber FROM pr_movimientos_de_lineas (:empresa, :orden_anterior, :orden) m) x
            GROUP BY x.cuenta
            HAVING SUM(x.guardado) <> SUM(x.segun_lineas)
            INTO :idf_cuenta_contable, :guardado, :segun_lineas
        DO BEGIN
            idf_periodo_mensual = periodo;
            SUSPEND;
        END
        anterior = periodo;
        orden_anterior = orden;
    END
    FOR SELECT id_periodo_mensual, orden FROM v_periodos_ordenados WHERE idf_empresa = :empresa INTO :periodo, :orden
    DO
        FOR SELECT x.cuenta, SUM(x.sd - x.sh), SUM(x.ld - x.lh)
            FROM (SELECT m.idf_cuenta_contable AS cuenta, m.debe AS sd, m.haber AS sh, m.lineas AS sl, CAST(0 AS NUMERIC(18,2)) AS ld,
                         CAST(0 AS NUMERIC(18,2)) AS lh, 0 AS ll
                  FROM pr_movimientos_de_periodos (:empresa, :orden - 1, :orden) m
                  UNION ALL
                  SELECT l.idf_cuenta_contable, 0, 0, 0, l.debe, l.haber, l.lineas
                  FROM pr_movimientos_de_lineas (:empresa, :orden - 1, :orden) l) x
            GROUP BY x.cuenta
            HAVING SUM(x.sd) <> SUM(x.ld) OR SUM(x.sh) <> SUM(x.lh) OR SUM(x.sl) <> SUM(x.ll)
            INTO :idf_cuenta_contable, :guardado, :segun_lineas
        DO BEGIN
            idf_periodo_mensual = periodo;
            SUSPEND;
        END
END^

-- The movements between two orders for the balances at a date, now from the sums.
CREATE OR ALTER PROCEDURE pr_movimientos_entre (empresa d_llave, despues_de INTEGER, hasta INTEGER)
RETURNS (idf_cuenta_contable d_llave, monto NUMERIC(18,2)) AS
BEGIN
    FOR SELECT m.idf_cuenta_contable, SUM(m.debe - m.haber)
        FROM pr_movimientos_de_periodos (:empresa, :despues_de, :hasta) m
        GROUP BY m.idf_cuenta_contable
        INTO :idf_cuenta_contable, :monto
    DO
        SUSPEND;
END^

SET TERM ; ^
