-- The figures the financial statements and the trial balance's variants start from: for each
-- account with lines, its balance before order `desde` (year × 100 + position) and its debits
-- and credits from `desde` to `hasta`. With `sin_cierre` = 1 the year's closing documents
-- (period 13, origin CIERRE) inside the range are left out, so that the statements show the
-- year's result before it goes to equity; those of earlier years always count: a year starts
-- from zero in its result accounts only through the closing of the year before.
-- Each account with itself and every account above it: the statements add an account's
-- figures into all of them.
CREATE VIEW v_ancestros_de_cuentas (id_cuenta_contable, idf_empresa, id_ancestro) AS
WITH RECURSIVE arbol AS (
    SELECT id_cuenta_contable, idf_empresa, id_cuenta_contable AS id_ancestro, idf_cuenta_padre FROM cuentas_contables
    UNION ALL
    SELECT a.id_cuenta_contable, a.idf_empresa, c.id_cuenta_contable, c.idf_cuenta_padre
    FROM arbol a JOIN cuentas_contables c ON c.id_cuenta_contable = a.idf_cuenta_padre)
SELECT id_cuenta_contable, idf_empresa, id_ancestro FROM arbol;

SET TERM ^ ;

CREATE PROCEDURE pr_saldos_de_cuentas (empresa d_llave, desde INTEGER, hasta INTEGER, sin_cierre SMALLINT)
RETURNS (idf_cuenta_contable d_llave, anterior NUMERIC(18,2), debe NUMERIC(18,2), haber NUMERIC(18,2)) AS
BEGIN
    FOR SELECT x.cuenta, SUM(IIF(x.orden < :desde, x.debe - x.haber, 0)), SUM(IIF(x.orden >= :desde, x.debe, 0)),
               SUM(IIF(x.orden >= :desde, x.haber, 0))
        FROM (SELECT dd.idf_cuenta_contable AS cuenta, dd.debe, dd.haber, pa.ano * 100 + pm.correlativo AS orden
              FROM periodos_anuales pa
              JOIN periodos_mensuales pm ON pm.idf_periodo_anual = pa.id_periodo_anual
              JOIN documentos_contables d ON d.idf_periodo_mensual = pm.id_periodo_mensual
              JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
              LEFT JOIN origenes_de_documentos o ON o.id_origen_de_documento = d.idf_origen_de_documento
              WHERE pa.idf_empresa = :empresa AND dd.idf_empresa = :empresa AND d.estado_del_documento = 'A'
                AND pa.ano * 100 + pm.correlativo <= :hasta
                AND NOT (:sin_cierre = 1 AND pm.correlativo = 13 AND pa.ano * 100 + pm.correlativo >= :desde
                         AND COALESCE(o.nombre_corto, '') = 'CIERRE')
              ROWS 2000000000) x
        GROUP BY x.cuenta
        INTO :idf_cuenta_contable, :anterior, :debe, :haber
    DO
        SUSPEND;
END^

-- What a statement of year `ano` says in its header when the result accounts do not start the
-- year at zero: the earlier years with documents and no closing posted in their period 13.
-- Null when they start at zero.
CREATE PROCEDURE pr_aviso_de_cierre (empresa d_llave, ano INTEGER)
RETURNS (aviso VARCHAR(500)) AS
    DECLARE arrastre NUMERIC(18,2);
    DECLARE anos VARCHAR(300) = '';
    DECLARE sin_cierre INTEGER;
BEGIN
    aviso = NULL;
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
        DO
            anos = anos || IIF(anos = '', '', ', ') || sin_cierre;
        IF (anos = '') THEN
            aviso = 'Los cierres de años anteriores no dejan en cero las cuentas de resultados: '
                 || 'su saldo se presenta aparte en el patrimonio.';
        ELSE
            aviso = 'No está contabilizado el cierre de ' || anos
                 || ': su resultado se presenta aparte en el patrimonio, no en el del ejercicio.';
    END
    SUSPEND;
END^

-- The balance sheet's figures at the end of period `periodo` and of the `columnas` - 1 periods
-- before it (column 6 the period, 5 the one before...), per account with lines: its section
-- by account type (accumulated depreciation stands under the assets, deducted), the amount
-- with the section's sign. A result account gives two rows: the year's result up to the
-- column's period ('RESULTADO') and what earlier years left in it unclosed ('ANTERIORES').
CREATE PROCEDURE pr_balance_general (empresa d_llave, periodo d_llave, columnas INTEGER)
RETURNS (columna SMALLINT, idf_cuenta_contable d_llave, seccion VARCHAR(12), monto NUMERIC(18,2)) AS
    DECLARE orden INTEGER;
    DECLARE clasificacion SMALLINT;
    DECLARE tipo VARCHAR(4);
    DECLARE anterior NUMERIC(18,2);
    DECLARE debe NUMERIC(18,2);
    DECLARE haber NUMERIC(18,2);
BEGIN
    columna = 6;
    FOR SELECT p.orden FROM v_periodos_ordenados p
        WHERE p.idf_empresa = :empresa
          AND p.orden <= (SELECT o.orden FROM v_periodos_ordenados o WHERE o.id_periodo_mensual = :periodo)
        ORDER BY p.orden DESC
        ROWS :columnas
        INTO :orden
    DO BEGIN
        FOR SELECT s.idf_cuenta_contable, t.clasificacion, t.idf_tipo_de_cuenta, s.anterior, s.debe, s.haber
            FROM v_tipo_de_cuenta t
            JOIN pr_saldos_de_cuentas (:empresa, :orden / 100 * 100, :orden, 1) s ON s.idf_cuenta_contable = t.id_cuenta_contable
            WHERE t.idf_empresa = :empresa AND t.clasificacion IS NOT NULL
            INTO :idf_cuenta_contable, :clasificacion, :tipo, :anterior, :debe, :haber
        DO BEGIN
            IF (clasificacion >= 4) THEN
            BEGIN
                seccion = 'RESULTADO';
                monto = haber - debe;
                SUSPEND;
                seccion = 'ANTERIORES';
                monto = -anterior;
                SUSPEND;
            END
            ELSE BEGIN
                seccion = IIF(clasificacion = 1 OR tipo = '0003', 'ACTIVO', IIF(clasificacion = 2, 'PASIVO', 'PATRIMONIO'));
                monto = IIF(seccion = 'ACTIVO', 1, -1) * (anterior + debe - haber);
                SUSPEND;
            END
        END
        columna = columna - 1;
    END
END^

SET TERM ; ^
