-- A document of a VAT book carries as its VAT what its lines move on the company's VAT
-- accounts, whichever path wrote it: the document writer takes it from here at every save, a
-- company file's documents get it when it is imported, and the documents stored with a VAT of
-- zero while their lines carry one get it now (each company's count goes to the event log).
--
-- A reversal undoes its document in the books and sub-ledgers: it carries the original's value,
-- party and VAT split, which the VAT books count with the opposite sign; the pair leaves the
-- payables and receivables (the reversal removes the original's applications). A reversed
-- document names its reversal (idf_reversion, kept by the next migration's trigger), so that
-- the reports leave the pair out by a look at the row itself.
ALTER TABLE documentos_contables ADD idf_reversion d_llave;

SET TERM ^ ;

-- An account holds VAT when "IVA" (or "I.V.A.") is a word of its name and it is no
-- withholding ("Retenciones de IVA por pagar").
CREATE FUNCTION fn_cuenta_de_iva (nombre VARCHAR(200)) RETURNS SMALLINT AS
    DECLARE plano VARCHAR(220);
BEGIN
    plano = ' ' || UPPER(REPLACE(COALESCE(nombre, ''), '.', '')) || ' ';
    IF (plano CONTAINING 'RETEN') THEN
        RETURN 0;
    RETURN IIF(plano SIMILAR TO '%[^[:ALNUM:]]IVA[^[:ALNUM:]]%', 1, 0);
END^

-- The VAT of one document by its lines: what they move on the company's VAT accounts, debits
-- for a purchase and credits for a sale, the other way round for a credit note; a reversal's
-- mirrored lines give its original's. In the document's currency, as its value and split are
-- (the lines are in the company's). Null for a document of no VAT book.
CREATE PROCEDURE pr_iva_de_lineas (documento d_llave) RETURNS (iva NUMERIC(18,2)) AS
    DECLARE signo SMALLINT;
    DECLARE tasa NUMERIC(18,6);
BEGIN
    iva = NULL;
    SELECT IIF(t.libro = 'V', -t.signo_iva, t.signo_iva) * IIF(d.idf_documento_revertido IS NULL, 1, -1), d.tasa_de_cambio
    FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
    WHERE d.id_documento_contable = :documento AND t.libro IN ('C', 'V')
    INTO :signo, :tasa;
    IF (signo IS NOT NULL) THEN
        SELECT CAST(ROUND(COALESCE(SUM(l.debe - l.haber), 0) * :signo / IIF(:tasa > 0, :tasa, 1), 2) AS NUMERIC(18,2))
        FROM detalles_de_documentos l JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable
        WHERE l.idf_documento_contable = :documento AND fn_cuenta_de_iva(c.nombre) = 1
        INTO :iva;
    SUSPEND;
END^

-- Every save of a document: a document of a VAT book takes its lines' VAT; any other keeps its own.
CREATE PROCEDURE pr_poner_iva_de_lineas (documento d_llave) AS
    DECLARE iva NUMERIC(18,2);
BEGIN
    SELECT iva FROM pr_iva_de_lineas(:documento) INTO :iva;
    IF (iva IS NOT NULL) THEN
        UPDATE documentos_contables SET iva = :iva WHERE id_documento_contable = :documento AND iva IS DISTINCT FROM :iva;
END^

-- The company's documents of a VAT book stored with a VAT of zero while their lines carry one
-- take their lines' VAT; how many did.
CREATE PROCEDURE pr_tomar_iva_de_lineas (empresa d_llave) RETURNS (documentos INTEGER) AS
    DECLARE documento d_llave;
    DECLARE iva NUMERIC(18,2);
BEGIN
    documentos = 0;
    FOR SELECT d.id_documento_contable FROM documentos_contables d
        JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        WHERE d.idf_empresa = :empresa AND t.libro IN ('C', 'V') AND d.iva = 0
        INTO :documento
    DO BEGIN
        SELECT iva FROM pr_iva_de_lineas(:documento) INTO :iva;
        IF (iva <> 0) THEN
        BEGIN
            UPDATE documentos_contables SET iva = :iva WHERE id_documento_contable = :documento;
            documentos = documentos + 1;
        END
    END
    SUSPEND;
END^

-- What a report of year `ano` says in its header when the result accounts do not start the
-- year at zero: `aviso` for the statements, which show it apart in the equity, and
-- `aviso_de_saldos` for the trial balance and the ledgers, whose previous balances hold it.
-- Null when they start at zero. The years are listed "2023, 2024".
CREATE OR ALTER PROCEDURE pr_aviso_de_cierre (empresa d_llave, ano INTEGER)
RETURNS (aviso VARCHAR(500), aviso_de_saldos VARCHAR(500)) AS
    DECLARE arrastre NUMERIC(18,2);
    DECLARE anos VARCHAR(300) = '';
    DECLARE sin_cierre INTEGER;
BEGIN
    aviso = NULL;
    aviso_de_saldos = NULL;
    SELECT SUM(ABS(s.anterior))
    FROM v_tipo_de_cuenta t
    JOIN pr_saldos_de_cuentas (:empresa, :ano * 100, :ano * 100, 0) s ON s.idf_cuenta_contable = t.id_cuenta_contable
    WHERE t.idf_empresa = :empresa AND t.de_resultado = 'S'
    INTO :arrastre;
    IF (COALESCE(arrastre, 0) <> 0) THEN
    BEGIN
        FOR SELECT pa.ano FROM periodos_anuales pa
            WHERE pa.idf_empresa = :empresa AND pa.ano < :ano
              AND EXISTS (SELECT 1 FROM periodos_mensuales pm JOIN documentos_contables d ON d.idf_periodo_mensual = pm.id_periodo_mensual
                          WHERE pm.idf_periodo_anual = pa.id_periodo_anual AND d.estado_del_documento = 'A')
              AND NOT EXISTS (SELECT 1 FROM periodos_mensuales pm
                              JOIN documentos_contables d ON d.idf_periodo_mensual = pm.id_periodo_mensual
                              JOIN origenes_de_documentos o ON o.id_origen_de_documento = d.idf_origen_de_documento
                              WHERE pm.idf_periodo_anual = pa.id_periodo_anual AND pm.correlativo = 13
                                AND d.estado_del_documento = 'A' AND o.nombre_corto = 'CIERRE')
            ORDER BY pa.ano
            INTO :sin_cierre
        DO BEGIN
            -- Not IIF(anos = '', '', ', '): it pads the empty text to two blanks.
            IF (anos <> '') THEN
                anos = anos || ', ';
            anos = anos || sin_cierre;
        END
        IF (anos = '') THEN
        BEGIN
            aviso = 'Los cierres de años anteriores no dejan en cero las cuentas de resultados: '
                 || 'su saldo se presenta aparte en el patrimonio.';
            aviso_de_saldos = 'Los cierres de años anteriores no dejan en cero las cuentas de resultados: '
                           || 'su saldo anterior incluye lo que no cerraron.';
        END
        ELSE
        BEGIN
            aviso = 'No está contabilizado el cierre de ' || anos
                 || ': su resultado se presenta aparte en el patrimonio, no en el del ejercicio.';
            aviso_de_saldos = 'No está contabilizado el cierre de ' || anos
                           || ': el saldo anterior de las cuentas de resultados incluye su resultado.';
        END
    END
    SUSPEND;
END^

-- The documents already stored with a VAT of zero while their lines carry one.
EXECUTE BLOCK AS
    DECLARE empresa d_llave;
    DECLARE nombre d_nombre;
    DECLARE documentos INTEGER;
BEGIN
    FOR SELECT id_empresa, nombre FROM empresas INTO :empresa, :nombre DO
    BEGIN
        SELECT documentos FROM pr_tomar_iva_de_lineas(:empresa) INTO :documentos;
        IF (documentos > 0) THEN
            INSERT INTO bitacora_de_eventos (id_evento, tipo, dato)
            VALUES (CAST(NEXT VALUE FOR sq_llaves AS VARCHAR(40)), 'IVA de las líneas',
                    :documentos || ' documentos de «' || COALESCE(:nombre, :empresa) || '» guardados con IVA 0.00 tomaron '
                    || 'como IVA lo que sus líneas mueven en las cuentas de IVA.');
    END
END^

SET TERM ; ^
