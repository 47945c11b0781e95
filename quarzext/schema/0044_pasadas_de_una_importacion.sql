-- Two passes over an imported company's lines, made lighter.
--
-- Its documents' totals no longer look up each line's account: an import refuses a line whose
-- account is another company's (the file's own accounts are all of its company), so none of
-- the lines it counts has one, and the count of such lines is 0 as such.
--
-- The stored balances of its closed periods walk its documents and then their lines, as the
-- company's own index gives them, instead of looking up a document for each of its lines.

SET TERM ^ ;

CREATE OR ALTER PROCEDURE pr_resumir_empresa_importada (empresa d_llave) AS
BEGIN
    INSERT INTO resumenes_de_documentos (idf_documento_contable, empresa_del_documento, debe, haber, lineas, lineas_con_cuenta_ajena,
                                         descuadrado)
        SELECT l.idf_documento_contable, :empresa, SUM(l.debe), SUM(l.haber), COUNT(*), 0,
               IIF(SUM(l.debe) <> SUM(l.haber), 'S', 'N')
        FROM detalles_de_documentos l
        WHERE l.idf_empresa = :empresa
        GROUP BY l.idf_documento_contable;
    -- documents without lines
    INSERT INTO resumenes_de_documentos (idf_documento_contable, empresa_del_documento, debe, haber, lineas, lineas_con_cuenta_ajena,
                                         descuadrado)
        SELECT d.id_documento_contable, d.idf_empresa, 0, 0, 0, 0, 'N'
        FROM documentos_contables d
        WHERE d.idf_empresa = :empresa
          AND NOT EXISTS (SELECT 1 FROM resumenes_de_documentos r WHERE r.idf_documento_contable = d.id_documento_contable);
END^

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
    -- a document for every line, a third more work).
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
