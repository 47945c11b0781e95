-- A closed month's stored balances hold its lines as they were when it was closed. The program
-- writes no line into a closed month, but a document voided in place, a line moved or deleted
-- by hand or by another tool does, and nothing took those balances off the list: reports kept
-- reading them, and the books' figures no longer equalled their lines. Now the database watches
-- the months itself: a write that changes what a closed month's lines add takes the stored
-- balances of that month and of every later one off the list; reads then add the lines from the
-- closing before it, and closing the month again stores them anew. A company import rebuilds
-- them at its end (RESUMENES_AL_FINAL).

SET TERM ^ ;

-- The lines of a period changed. Once per period and transaction, as long as no period is
-- listed anew: every line of a document names the same period.
CREATE PROCEDURE pr_periodo_escrito (periodo d_llave) AS
    DECLARE empresa d_llave;
    DECLARE orden INTEGER;
    DECLARE abierto CHAR(1);
    DECLARE anterior INTEGER;
BEGIN
    IF (periodo IS NULL OR RDB$GET_CONTEXT('USER_TRANSACTION', 'PERIODO_ESCRITO') IS NOT DISTINCT FROM periodo) THEN
        EXIT;
    SELECT m.idf_empresa, a.ano * 100 + m.correlativo, m.periodo_abierto
    FROM periodos_mensuales m JOIN periodos_anuales a ON a.id_periodo_anual = m.idf_periodo_anual
    WHERE m.id_periodo_mensual = :periodo
    INTO :empresa, :orden, :abierto;
    -- An open month comes after every listed one (opening a month takes it and the later ones
    -- off the list): no stored balance holds its lines.
    IF (abierto = 'N') THEN
        EXECUTE PROCEDURE pr_invalidar_saldos_desde (:empresa, :orden);
    anterior = RDB$SET_CONTEXT('USER_TRANSACTION', 'PERIODO_ESCRITO', periodo);
END^

CREATE TRIGGER tr_saldos_al_dia_listados FOR saldos_al_dia AFTER INSERT AS
    DECLARE anterior INTEGER;
BEGIN
    anterior = RDB$SET_CONTEXT('USER_TRANSACTION', 'PERIODO_ESCRITO', NULL);
END^

CREATE TRIGGER tr_detalles_saldos_al_dia FOR detalles_de_documentos AFTER INSERT OR UPDATE OR DELETE POSITION 20 AS
    DECLARE periodo d_llave;
BEGIN
    IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'RESUMENES_AL_FINAL') = 'S') THEN
        EXIT;
    IF (UPDATING) THEN
        IF (NEW.idf_documento_contable IS NOT DISTINCT FROM OLD.idf_documento_contable
            AND NEW.idf_cuenta_contable IS NOT DISTINCT FROM OLD.idf_cuenta_contable
            AND NEW.idf_empresa IS NOT DISTINCT FROM OLD.idf_empresa
            AND NEW.debe IS NOT DISTINCT FROM OLD.debe AND NEW.haber IS NOT DISTINCT FROM OLD.haber) THEN
            EXIT;
    IF (UPDATING OR DELETING) THEN
    BEGIN
        -- A document being deleted may be gone already: its own trigger names its period.
        SELECT idf_periodo_mensual FROM documentos_contables WHERE id_documento_contable = OLD.idf_documento_contable
        INTO :periodo;
        EXECUTE PROCEDURE pr_periodo_escrito (:periodo);
    END
    IF (INSERTING OR UPDATING) THEN
    BEGIN
        periodo = NULL;
        SELECT idf_periodo_mensual FROM documentos_contables WHERE id_documento_contable = NEW.idf_documento_contable
        INTO :periodo;
        EXECUTE PROCEDURE pr_periodo_escrito (:periodo);
    END
END^

-- Voided or brought back, moved to another month or company, or deleted with its lines.
CREATE TRIGGER tr_documentos_saldos_al_dia FOR documentos_contables AFTER UPDATE OR DELETE POSITION 20 AS
BEGIN
    IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'RESUMENES_AL_FINAL') = 'S') THEN
        EXIT;
    IF (DELETING) THEN
        EXECUTE PROCEDURE pr_periodo_escrito (OLD.idf_periodo_mensual);
    ELSE IF (NEW.estado_del_documento IS DISTINCT FROM OLD.estado_del_documento
             OR NEW.idf_periodo_mensual IS DISTINCT FROM OLD.idf_periodo_mensual
             OR NEW.idf_empresa IS DISTINCT FROM OLD.idf_empresa) THEN
    BEGIN
        EXECUTE PROCEDURE pr_periodo_escrito (OLD.idf_periodo_mensual);
        EXECUTE PROCEDURE pr_periodo_escrito (NEW.idf_periodo_mensual);
    END
END^

-- Books written into before: the stored balances that already disagree with the lines come off
-- the list from the first month that does.
EXECUTE BLOCK AS
    DECLARE empresa d_llave;
    DECLARE desde INTEGER;
BEGIN
    FOR SELECT DISTINCT empresa_del_periodo FROM saldos_al_dia INTO :empresa DO
    BEGIN
        desde = NULL;
        SELECT MIN(o.orden) FROM pr_saldos_guardados_errados (:empresa) x
        JOIN v_periodos_ordenados o ON o.id_periodo_mensual = x.idf_periodo_mensual
        INTO :desde;
        IF (desde IS NOT NULL) THEN
            EXECUTE PROCEDURE pr_invalidar_saldos_desde (:empresa, :desde);
    END
END^

SET TERM ; ^
