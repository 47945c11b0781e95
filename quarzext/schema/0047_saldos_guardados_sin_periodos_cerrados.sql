-- The stored balances of a company none of whose periods is kept read no line. The movements
-- are grouped over all the company's lines and the periods still open dropped after: a company
-- whose months are all open, as one just imported often is, had every line read for nothing.
-- (Looking up the kept periods first and their documents from them reads fewer lines when
-- some months are open, but sorts them slower: a company whose months are nearly all closed,
-- the common case, took half as long again.)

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
    -- and account, not once per line. The company's documents lead and each one's lines follow
    -- by their index (the "|| ''" keeps the engine from taking the lines first and looking up
    -- a document for every line, a third more work). Nothing is read when no period is kept,
    -- as in a company whose months are all open.
    IF (EXISTS (SELECT 1 FROM v_periodos_ordenados WHERE idf_empresa = :empresa AND orden < :hasta)) THEN
        INSERT INTO saldos_de_cuentas (idf_empresa, idf_periodo_mensual, idf_cuenta_contable, saldo)
            SELECT :empresa, x.periodo, x.cuenta, x.monto
            FROM (SELECT d.idf_periodo_mensual AS periodo, dd.idf_cuenta_contable AS cuenta, SUM(dd.debe - dd.haber) AS monto
                  FROM documentos_contables d
                  JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable || ''
                  WHERE d.idf_empresa = :empresa AND d.estado_del_documento = 'A' AND dd.idf_empresa || '' = :empresa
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
