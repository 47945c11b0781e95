SET TERM ^ ;

-- The first days of the calendar months in which a company's documents of the periods from
-- orden desde to hasta are dated, in order; a document dated outside its period brings its own
-- month. Each next month is found when it is asked for, from each period's first document on or
-- after it (the index on period and date): a summary by date shows its first month without
-- reading the others.
CREATE PROCEDURE pr_meses_de_documentos (empresa d_llave, desde INTEGER, hasta INTEGER)
RETURNS (mes DATE) AS
DECLARE fecha DATE = DATE '0001-01-01';
BEGIN
    WHILE (1 = 1) DO
    BEGIN
        SELECT MIN((SELECT MIN(d.fecha) FROM documentos_contables d
                    WHERE d.idf_periodo_mensual = o.id_periodo_mensual AND d.fecha >= :fecha))
        FROM v_periodos_ordenados o
        WHERE o.idf_empresa = :empresa AND o.orden BETWEEN :desde AND :hasta
        INTO fecha;
        IF (fecha IS NULL) THEN
            EXIT;
        mes = DATEADD(1 - EXTRACT(DAY FROM fecha) DAY TO fecha);
        SUSPEND;
        fecha = DATEADD(1 MONTH TO mes);
    END
END^

SET TERM ; ^
