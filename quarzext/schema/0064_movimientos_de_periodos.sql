-- What the active lines of each period add to each account, by the documents' origin, kept by
-- the database as the lines are written: a statement or summary of an open year reads a few
-- thousand rows instead of every line of the year (the stored balances hold closed months only).
-- A write only inserts: its rows go to movimientos_pendientes, so stations saving at once never
-- wait on each other's sums. pr_juntar_movimientos later folds a period's pending rows into
-- movimientos_de_periodos, one row per account and origin, in a transaction of its own that
-- gives up at once when another is folding the same rows; readers add both tables, so what they
-- read is right whether the folding ran or not. Only a line whose company is its document's
-- counts, as the books read them. These rows are the database's own figures: never exported or
-- imported, an import rebuilds them (pr_rehacer_movimientos), as does a writer of whole books that
-- sets MOVIMIENTOS_AL_FINAL in its transaction.

CREATE TABLE movimientos_de_periodos (
    idf_periodo_mensual d_llave NOT NULL REFERENCES periodos_mensuales (id_periodo_mensual) ON DELETE CASCADE,
    idf_cuenta_contable d_llave NOT NULL,
    -- the documents' origin, '' for none: the year's closing is told by it
    origen d_llave NOT NULL,
    debe NUMERIC(18,2) NOT NULL,
    haber NUMERIC(18,2) NOT NULL,
    PRIMARY KEY (idf_periodo_mensual, idf_cuenta_contable, origen)
);

CREATE TABLE movimientos_pendientes (
    idf_periodo_mensual d_llave NOT NULL REFERENCES periodos_mensuales (id_periodo_mensual) ON DELETE CASCADE,
    idf_cuenta_contable d_llave NOT NULL,
    origen d_llave NOT NULL,
    debe NUMERIC(18,2) NOT NULL,
    haber NUMERIC(18,2) NOT NULL
);

SET TERM ^ ;

-- A line comes in or goes out of its period's sums.
CREATE PROCEDURE pr_mover_linea (documento d_llave, empresa d_llave, cuenta d_llave, debe NUMERIC(18,2), haber NUMERIC(18,2),
                                 signo SMALLINT) AS
    DECLARE periodo d_llave;
    DECLARE origen d_llave;
BEGIN
    -- A document deleted with its lines is gone already when they go: its own trigger took them out.
    SELECT idf_periodo_mensual, COALESCE(idf_origen_de_documento, '') FROM documentos_contables
    WHERE id_documento_contable = :documento AND estado_del_documento = 'A' AND idf_empresa = :empresa
    INTO :periodo, :origen;
    IF (periodo IS NOT NULL AND (debe <> 0 OR haber <> 0)) THEN
        INSERT INTO movimientos_pendientes (idf_periodo_mensual, idf_cuenta_contable, origen, debe, haber)
        VALUES (:periodo, :cuenta, :origen, :signo * :debe, :signo * :haber);
END^

-- A whole document comes in or goes out, as it was (OLD) or as it is (NEW).
CREATE PROCEDURE pr_mover_documento (documento d_llave, empresa d_llave, periodo d_llave, origen d_llave, signo SMALLINT) AS
BEGIN
    INSERT INTO movimientos_pendientes (idf_periodo_mensual, idf_cuenta_contable, origen, debe, haber)
        SELECT :periodo, dd.idf_cuenta_contable, COALESCE(:origen, ''), :signo * SUM(dd.debe), :signo * SUM(dd.haber)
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

-- Voided or brought back, moved to another month, origin or company, or deleted: its lines, still
-- there when the document's own triggers run (a deletion takes them after), move with it.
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
            AND NEW.idf_empresa IS NOT DISTINCT FROM OLD.idf_empresa) THEN
            EXIT;
    IF (OLD.estado_del_documento = 'A') THEN
        EXECUTE PROCEDURE pr_mover_documento (OLD.id_documento_contable, OLD.idf_empresa, OLD.idf_periodo_mensual,
                                              OLD.idf_origen_de_documento, -1);
    IF (UPDATING) THEN
        IF (NEW.estado_del_documento = 'A') THEN
            EXECUTE PROCEDURE pr_mover_documento (NEW.id_documento_contable, NEW.idf_empresa, NEW.idf_periodo_mensual,
                                                  NEW.idf_origen_de_documento, 1);
END^

-- Adds to the folded sums of one period, account and origin.
CREATE PROCEDURE pr_sumar_movimientos (periodo d_llave, cuenta d_llave, origen d_llave, debe NUMERIC(18,2),
                                       haber NUMERIC(18,2)) AS
BEGIN
    UPDATE movimientos_de_periodos m SET m.debe = m.debe + :debe, m.haber = m.haber + :haber
    WHERE m.idf_periodo_mensual = :periodo AND m.idf_cuenta_contable = :cuenta AND m.origen = :origen;
    IF (ROW_COUNT = 0) THEN
        INSERT INTO movimientos_de_periodos (idf_periodo_mensual, idf_cuenta_contable, origen, debe, haber)
        VALUES (:periodo, :cuenta, :origen, :debe, :haber);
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
    DECLARE debe NUMERIC(18,2);
    DECLARE haber NUMERIC(18,2);
    DECLARE cuenta_sumada d_llave;
    DECLARE origen_sumado d_llave;
    DECLARE debe_sumado NUMERIC(18,2) = 0;
    DECLARE haber_sumado NUMERIC(18,2) = 0;
BEGIN
    FOR SELECT p.rdb$db_key, p.idf_cuenta_contable, p.origen, p.debe, p.haber
        FROM movimientos_pendientes p
        WHERE p.idf_periodo_mensual = :periodo
        ORDER BY p.idf_cuenta_contable, p.origen
        INTO :llave, :cuenta, :origen, :debe, :haber
    DO
    BEGIN
        -- The key with the row's own values: a row that took a freed place is another row.
        DELETE FROM movimientos_pendientes p
        WHERE p.rdb$db_key = :llave AND p.idf_periodo_mensual = :periodo AND p.idf_cuenta_contable = :cuenta
          AND p.origen = :origen AND p.debe = :debe AND p.haber = :haber;
        IF (ROW_COUNT = 0) THEN
        BEGIN
            debe = 0;
            haber = 0;
        END
        IF (cuenta_sumada IS NOT NULL AND (cuenta <> cuenta_sumada OR origen <> origen_sumado)) THEN
        BEGIN
            EXECUTE PROCEDURE pr_sumar_movimientos (:periodo, :cuenta_sumada, :origen_sumado, :debe_sumado, :haber_sumado);
            debe_sumado = 0;
            haber_sumado = 0;
        END
        cuenta_sumada = cuenta;
        origen_sumado = origen;
        debe_sumado = debe_sumado + debe;
        haber_sumado = haber_sumado + haber;
    END
    IF (cuenta_sumada IS NOT NULL) THEN
        EXECUTE PROCEDURE pr_sumar_movimientos (:periodo, :cuenta_sumada, :origen_sumado, :debe_sumado, :haber_sumado);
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
    INSERT INTO movimientos_de_periodos (idf_periodo_mensual, idf_cuenta_contable, origen, debe, haber)
        SELECT x.periodo, x.cuenta, x.origen, SUM(x.debe), SUM(x.haber)
        FROM (SELECT d.idf_periodo_mensual AS periodo, dd.idf_cuenta_contable AS cuenta,
                     COALESCE(d.idf_origen_de_documento, '') AS origen, dd.debe, dd.haber
              FROM documentos_contables d
              JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable || ''
              WHERE d.idf_empresa = :empresa AND dd.idf_empresa = :empresa AND d.estado_del_documento = 'A'
              ROWS 2000000000) x
        GROUP BY x.periodo, x.cuenta, x.origen;
END^

-- The sums of a company's periods from order despues_de (not included) to hasta, one row per
-- period, account and origin, folded or not.
CREATE PROCEDURE pr_movimientos_de_periodos (empresa d_llave, despues_de INTEGER, hasta INTEGER)
RETURNS (idf_periodo_mensual d_llave, orden INTEGER, idf_cuenta_contable d_llave, origen d_llave,
         debe NUMERIC(18,2), haber NUMERIC(18,2)) AS
BEGIN
    FOR SELECT id_periodo_mensual, orden FROM v_periodos_ordenados
        WHERE idf_empresa = :empresa AND orden > :despues_de AND orden <= :hasta
        INTO :idf_periodo_mensual, :orden
    DO
        FOR SELECT x.cuenta, x.origen, SUM(x.debe), SUM(x.haber)
            FROM (SELECT m.idf_cuenta_contable AS cuenta, m.origen, m.debe, m.haber
                  FROM movimientos_de_periodos m WHERE m.idf_periodo_mensual = :idf_periodo_mensual
                  UNION ALL
                  SELECT p.idf_cuenta_contable, p.origen, p.debe, p.haber
                  FROM movimientos_pendientes p WHERE p.idf_periodo_mensual = :idf_periodo_mensual) x
            GROUP BY x.cuenta, x.origen
            INTO :idf_cuenta_contable, :origen, :debe, :haber
        DO
            SUSPEND;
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
