SET TERM ^ ;

-- The debits and credits that the lines of active documents of the company's periods from order
-- `desde` to `hasta` add to each account, one row per period (its order) and account;
-- with `sin_cierre` = 1 without the year's closing documents (period 13, origin CIERRE). Each
-- period's lines are read from its documents, never from every line of the company.
CREATE PROCEDURE pr_cargos_y_abonos_entre (empresa d_llave, desde INTEGER, hasta INTEGER, sin_cierre SMALLINT)
RETURNS (orden INTEGER, idf_cuenta_contable d_llave, debe NUMERIC(18,2), haber NUMERIC(18,2)) AS
    DECLARE periodo d_llave;
    DECLARE correlativo SMALLINT;
BEGIN
    FOR SELECT p.id_periodo_mensual, p.correlativo, p.orden FROM v_periodos_ordenados p
        WHERE p.idf_empresa = :empresa AND p.orden >= :desde AND p.orden <= :hasta
        INTO :periodo, :correlativo, :orden
    DO
        FOR SELECT x.cuenta, SUM(x.debe), SUM(x.haber)
            FROM (SELECT dd.idf_cuenta_contable AS cuenta, dd.debe, dd.haber
                  FROM documentos_contables d
                  JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
                  LEFT JOIN origenes_de_documentos o ON o.id_origen_de_documento = d.idf_origen_de_documento
                  WHERE d.idf_periodo_mensual = :periodo AND dd.idf_empresa || '' = :empresa
                    AND d.estado_del_documento = 'A'
                    AND NOT (:sin_cierre = 1 AND :correlativo = 13 AND COALESCE(o.nombre_corto, '') = 'CIERRE')
                  ROWS 2000000000) x
            GROUP BY x.cuenta
            INTO :idf_cuenta_contable, :debe, :haber
        DO
            SUSPEND;
END^

-- The same figures as before, the balances before `desde` now from the stored closings
-- (pr_saldos_al_inicio) instead of every earlier line. A range that ends before it starts
-- gives the balances at its end and no movements, as it always did.
ALTER PROCEDURE pr_saldos_de_cuentas (empresa d_llave, desde INTEGER, hasta INTEGER, sin_cierre SMALLINT)
RETURNS (idf_cuenta_contable d_llave, anterior NUMERIC(18,2), debe NUMERIC(18,2), haber NUMERIC(18,2)) AS
BEGIN
    FOR SELECT x.cuenta, SUM(x.anterior), SUM(x.debe), SUM(x.haber)
        FROM (SELECT s.idf_cuenta_contable AS cuenta, s.saldo AS anterior, CAST(0 AS NUMERIC(18,2)) AS debe,
                     CAST(0 AS NUMERIC(18,2)) AS haber
              FROM pr_saldos_al_inicio (:empresa, MINVALUE(:desde, :hasta + 1)) s
              UNION ALL
              SELECT m.idf_cuenta_contable, 0, m.debe, m.haber
              FROM pr_cargos_y_abonos_entre (:empresa, :desde, :hasta, :sin_cierre) m) x
        GROUP BY x.cuenta
        INTO :idf_cuenta_contable, :anterior, :debe, :haber
    DO
        SUSPEND;
END^

SET TERM ; ^
