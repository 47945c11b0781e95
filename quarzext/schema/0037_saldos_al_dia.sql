-- An account's balance at the start of a period is read from the stored closing of the latest
-- closed period before it plus the lines of the periods in between, never from the whole
-- history. A period's rows in saldos_de_cuentas count only while the period is listed here:
-- its closing stored them when no earlier period was open, and no earlier period has been
-- opened since. These rows are the database's own figures (hence empresa_del_periodo, not
-- idf_empresa): they are never exported or imported, an import rebuilds them.
CREATE TABLE saldos_al_dia (
    idf_periodo_mensual d_llave NOT NULL PRIMARY KEY REFERENCES periodos_mensuales (id_periodo_mensual) ON DELETE CASCADE,
    empresa_del_periodo d_llave NOT NULL REFERENCES empresas (id_empresa) ON DELETE CASCADE
);

SET TERM ^ ;

-- What the lines of active documents of the company's periods after order `despues_de` up to
-- order `hasta` add to each account, one row per period and account (callers add them up).
-- Each period's lines are read from its documents: a single walk from the periods may start
-- from the lines instead and read every line of the company (it does once the transaction
-- has changed a period).
CREATE PROCEDURE pr_movimientos_entre (empresa d_llave, despues_de INTEGER, hasta INTEGER)
RETURNS (idf_cuenta_contable d_llave, monto NUMERIC(18,2)) AS
    DECLARE periodo d_llave;
BEGIN
    FOR SELECT id_periodo_mensual FROM v_periodos_ordenados
        WHERE idf_empresa = :empresa AND orden > :despues_de AND orden <= :hasta
        INTO :periodo
    DO
        FOR SELECT x.cuenta, SUM(x.monto)
            FROM (SELECT dd.idf_cuenta_contable AS cuenta, dd.debe - dd.haber AS monto
                  FROM documentos_contables d
                  JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
                  WHERE d.idf_periodo_mensual = :periodo AND dd.idf_empresa || '' = :empresa
                    AND d.estado_del_documento = 'A'
                  ROWS 2000000000) x
            GROUP BY x.cuenta
            INTO :idf_cuenta_contable, :monto
        DO
            SUSPEND;
END^

-- Every account's balance before the periods of order `orden` (year × 100 + position) and
-- later: all lines of active documents of earlier periods. Result accounts need no rule of
-- their own: the year's closing document in period 13 brings them back to zero.
CREATE PROCEDURE pr_saldos_al_inicio (empresa d_llave, orden INTEGER)
RETURNS (idf_cuenta_contable d_llave, saldo NUMERIC(18,2)) AS
    DECLARE base d_llave;
    DECLARE orden_base INTEGER = -1;
BEGIN
    SELECT FIRST 1 o.id_periodo_mensual, o.orden
    FROM saldos_al_dia s
    JOIN v_periodos_ordenados o ON o.id_periodo_mensual = s.idf_periodo_mensual
    WHERE s.empresa_del_periodo = :empresa AND o.orden < :orden
    ORDER BY o.orden DESC
    INTO :base, :orden_base;
    FOR SELECT x.cuenta, SUM(x.monto)
        FROM (SELECT s.idf_cuenta_contable AS cuenta, s.saldo AS monto
              FROM saldos_de_cuentas s WHERE s.idf_periodo_mensual = :base
              UNION ALL
              SELECT m.idf_cuenta_contable, m.monto FROM pr_movimientos_entre (:empresa, :orden_base, :orden - 1) m) x
        GROUP BY x.cuenta
        INTO :idf_cuenta_contable, :saldo
    DO
        SUSPEND;
END^

-- Lists a period's stored balances as good, unless an earlier period of its company is open:
-- lines still to come there would not be in them.
CREATE PROCEDURE pr_marcar_saldos_al_dia (periodo d_llave) AS
BEGIN
    INSERT INTO saldos_al_dia (idf_periodo_mensual, empresa_del_periodo)
        SELECT p.id_periodo_mensual, p.idf_empresa
        FROM v_periodos_ordenados p
        WHERE p.id_periodo_mensual = :periodo
          AND NOT EXISTS (SELECT 1 FROM saldos_al_dia s WHERE s.idf_periodo_mensual = :periodo)
          AND NOT EXISTS (SELECT 1 FROM v_periodos_ordenados a
                          JOIN periodos_mensuales m ON m.id_periodo_mensual = a.id_periodo_mensual
                          WHERE a.idf_empresa = p.idf_empresa AND a.orden < p.orden AND m.periodo_abierto <> 'N');
END^

-- Stores a period's closing balances (its start plus its own lines) and lists them as good
-- when no earlier period of the company is open.
CREATE PROCEDURE pr_guardar_saldos_de_periodo (periodo d_llave) AS
    DECLARE empresa d_llave;
    DECLARE orden INTEGER;
BEGIN
    SELECT idf_empresa, orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo INTO :empresa, :orden;
    DELETE FROM saldos_al_dia WHERE idf_periodo_mensual = :periodo;
    DELETE FROM saldos_de_cuentas WHERE idf_periodo_mensual = :periodo;
    INSERT INTO saldos_de_cuentas (idf_empresa, idf_periodo_mensual, idf_cuenta_contable, saldo)
        SELECT :empresa, :periodo, x.cuenta, SUM(x.monto)
        FROM (SELECT s.idf_cuenta_contable AS cuenta, s.saldo AS monto FROM pr_saldos_al_inicio (:empresa, :orden) s
              UNION ALL
              SELECT m.idf_cuenta_contable, m.monto FROM pr_movimientos_entre (:empresa, :orden - 1, :orden) m) x
        GROUP BY x.cuenta;
    EXECUTE PROCEDURE pr_marcar_saldos_al_dia (:periodo);
END^

-- Takes out of the list the stored balances of the company's periods from order `desde` on.
CREATE PROCEDURE pr_invalidar_saldos_desde (empresa d_llave, desde INTEGER) AS
BEGIN
    DELETE FROM saldos_al_dia s
    WHERE s.empresa_del_periodo = :empresa
      AND EXISTS (SELECT 1 FROM v_periodos_ordenados o WHERE o.id_periodo_mensual = s.idf_periodo_mensual AND o.orden >= :desde);
END^

-- A period opened again (or added open, or moved in the order) may receive lines that the
-- stored balances of it and of every later period do not hold.
CREATE TRIGGER tr_periodos_saldos_al_dia FOR periodos_mensuales AFTER INSERT OR UPDATE AS
    DECLARE desde INTEGER;
BEGIN
    IF (INSERTING) THEN
    BEGIN
        IF (NEW.periodo_abierto = 'N') THEN
            EXIT;
    END
    ELSE IF (NOT ((OLD.periodo_abierto = 'N' AND NEW.periodo_abierto IS DISTINCT FROM 'N')
                  OR NEW.correlativo <> OLD.correlativo OR NEW.idf_periodo_anual <> OLD.idf_periodo_anual
                  OR NEW.idf_empresa <> OLD.idf_empresa)) THEN
        EXIT;
    SELECT ano * 100 + NEW.correlativo FROM periodos_anuales WHERE id_periodo_anual = NEW.idf_periodo_anual INTO :desde;
    IF (UPDATING) THEN
    BEGIN
        SELECT MINVALUE(COALESCE(:desde, 2147483647), ano * 100 + OLD.correlativo)
        FROM periodos_anuales WHERE id_periodo_anual = OLD.idf_periodo_anual INTO :desde;
        DELETE FROM saldos_al_dia WHERE idf_periodo_mensual = OLD.id_periodo_mensual;
        IF (NEW.idf_empresa <> OLD.idf_empresa) THEN
            EXECUTE PROCEDURE pr_invalidar_saldos_desde (OLD.idf_empresa, COALESCE(:desde, -1));
    END
    EXECUTE PROCEDURE pr_invalidar_saldos_desde (NEW.idf_empresa, COALESCE(:desde, -1));
END^

-- A year given another number moves all its periods in the order.
CREATE TRIGGER tr_anos_saldos_al_dia FOR periodos_anuales AFTER UPDATE AS
BEGIN
    IF (NEW.ano <> OLD.ano OR NEW.idf_empresa <> OLD.idf_empresa) THEN
    BEGIN
        EXECUTE PROCEDURE pr_invalidar_saldos_desde (OLD.idf_empresa, MINVALUE(NEW.ano, OLD.ano) * 100);
        EXECUTE PROCEDURE pr_invalidar_saldos_desde (NEW.idf_empresa, MINVALUE(NEW.ano, OLD.ano) * 100);
    END
END^

-- The stored balances of a company's closed periods up to its first open one, made again from
-- the lines, one period after another: each reads its own lines and the one before's balances.
-- Each period's rows are deleted once, by its own storing, and written again.
CREATE PROCEDURE pr_rehacer_saldos_guardados (empresa d_llave) AS
    DECLARE periodo d_llave;
    DECLARE abierto CHAR(1);
    DECLARE orden INTEGER;
BEGIN
    FOR SELECT o.id_periodo_mensual, m.periodo_abierto, o.orden
        FROM v_periodos_ordenados o JOIN periodos_mensuales m ON m.id_periodo_mensual = o.id_periodo_mensual
        WHERE o.idf_empresa = :empresa
        ORDER BY o.orden
        INTO :periodo, :abierto, :orden
    DO BEGIN
        IF (abierto IS DISTINCT FROM 'N') THEN
        BEGIN
            EXECUTE PROCEDURE pr_invalidar_saldos_desde (:empresa, :orden);
            LEAVE;
        END
        EXECUTE PROCEDURE pr_guardar_saldos_de_periodo (:periodo);
    END
END^

-- The stored balances that differ from the lines: each listed period against the one listed
-- before it plus the lines in between (the first against all its lines), so that none found
-- proves every one equal to the lines.
CREATE PROCEDURE pr_saldos_guardados_errados (empresa d_llave)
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
                  SELECT m.idf_cuenta_contable, 0, m.monto FROM pr_movimientos_entre (:empresa, :orden_anterior, :orden) m) x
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
END^

SET TERM ; ^
