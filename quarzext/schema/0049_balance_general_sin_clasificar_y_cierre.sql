-- The balance sheet drops no account: one whose type is unknown (none on it nor above it)
-- stands in a section of its own ('SIN_TIPO', with its debit balance), so that the assets
-- and those accounts together equal the liabilities and equity. At a year's closing period the
-- closing posted there counts: the year's result is then in the equity account it was posted
-- to, not computed beside it.

SET TERM ^ ;

ALTER PROCEDURE pr_balance_general (empresa d_llave, periodo d_llave, columnas INTEGER)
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
            JOIN pr_saldos_de_cuentas (:empresa, :orden / 100 * 100, :orden, IIF(MOD(:orden, 100) = 13, 0, 1)) s
                ON s.idf_cuenta_contable = t.id_cuenta_contable
            WHERE t.idf_empresa = :empresa
            INTO :idf_cuenta_contable, :clasificacion, :tipo, :anterior, :debe, :haber
        DO BEGIN
            IF (clasificacion IS NULL) THEN
            BEGIN
                seccion = 'SIN_TIPO';
                monto = anterior + debe - haber;
                SUSPEND;
            END
            ELSE IF (clasificacion >= 4) THEN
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
