-- The stored balances of a company's closed periods are made again in one pass over its lines:
-- each period's movements per account, grouped at once, then each period's closing as the one
-- before plus its movements. Made a period at a time, each period's lines were looked up
-- anew, and on a database whose index figures are stale (a new one, or one the import just
-- filled) the engine read every line of the company for each period.

SET TERM ^ ;

CREATE OR ALTER PROCEDURE pr_rehacer_saldos_guardados (empresa d_llave) AS
    DECLARE hasta INTEGER;
    DECLARE periodo d_llave;
    DECLARE anterior d_llave;
BEGIN
    -- Up to the first open period: its balances and those of every later one are not kept.
    SELECT MIN(o.orden)
    FROM v_periodos_ordenados o JOIN periodos_mensuales m ON m.id_periodo_mensual = o.id_periodo_mensual
    WHERE o.idf_empresa = :empresa AND m.periodo_abierto IS DISTINCT FROM 'N'
    INTO :hasta;
    hasta = COALESCE(hasta, 2147483647);

    DELETE FROM saldos_al_dia s
    WHERE s.empresa_del_periodo = :empresa
      AND EXISTS (SELECT 1 FROM v_periodos_ordenados o WHERE o.id_periodo_mensual = s.idf_periodo_mensual);
    FOR SELECT id_periodo_mensual FROM v_periodos_ordenados WHERE idf_empresa = :empresa AND orden < :hasta
        INTO :periodo
    DO
        DELETE FROM saldos_de_cuentas WHERE idf_periodo_mensual = :periodo;

    -- Each period's own movements, grouped before the periods are looked up: once per period
    -- and account, not once per line.
    INSERT INTO saldos_de_cuentas (idf_empresa, idf_periodo_mensual, idf_cuenta_contable, saldo)
        SELECT :empresa, x.periodo, x.cuenta, x.monto
        FROM (SELECT d.idf_periodo_mensual AS periodo, dd.idf_cuenta_contable AS cuenta, SUM(dd.debe - dd.haber) AS monto
              FROM detalles_de_documentos dd
              JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable
              WHERE dd.idf_empresa = :empresa AND d.estado_del_documento = 'A'
              GROUP BY 1, 2) x
        JOIN v_periodos_ordenados o ON o.id_periodo_mensual = x.periodo
        WHERE o.idf_empresa = :empresa AND o.orden < :hasta;

    -- Then the closing before each one is added in, in order; accounts that did not move in a
    -- period keep the closing before it.
    FOR SELECT id_periodo_mensual FROM v_periodos_ordenados WHERE idf_empresa = :empresa AND orden < :hasta ORDER BY orden
        INTO :periodo
    DO BEGIN
        IF (anterior IS NOT NULL) THEN
            MERGE INTO saldos_de_cuentas s
            USING (SELECT idf_cuenta_contable, saldo FROM saldos_de_cuentas WHERE idf_periodo_mensual = :anterior) a
            ON s.idf_periodo_mensual = :periodo AND s.idf_cuenta_contable = a.idf_cuenta_contable
            WHEN MATCHED THEN
                UPDATE SET saldo = s.saldo + a.saldo
            WHEN NOT MATCHED THEN
                INSERT (idf_empresa, idf_periodo_mensual, idf_cuenta_contable, saldo)
                VALUES (:empresa, :periodo, a.idf_cuenta_contable, a.saldo);
        INSERT INTO saldos_al_dia (idf_periodo_mensual, empresa_del_periodo) VALUES (:periodo, :empresa);
        anterior = periodo;
    END
END^

SET TERM ; ^
