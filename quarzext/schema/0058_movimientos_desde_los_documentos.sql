-- The movements of a period are read from its documents, then each document's lines, whatever
-- the engine knew of the tables when it compiled the procedure. An attachment compiles a
-- procedure once, when it first loads it: one that loaded it on small tables (a new database,
-- whose migrations load the check of the stored balances) kept a plan that read every line of
-- the company for each period, and proving the stored balances of a million lines took minutes
-- instead of seconds. An outer join's first table is always read first, and the lines of each
-- document are then found by its key.
SET TERM ^ ;

CREATE OR ALTER PROCEDURE pr_movimientos_entre (empresa d_llave, despues_de INTEGER, hasta INTEGER)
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
                  LEFT JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
                  WHERE d.idf_periodo_mensual = :periodo AND dd.idf_empresa || '' = :empresa
                    AND d.estado_del_documento = 'A'
                  ROWS 2000000000) x
            GROUP BY x.cuenta
            INTO :idf_cuenta_contable, :monto
        DO
            SUSPEND;
END^

SET TERM ; ^
