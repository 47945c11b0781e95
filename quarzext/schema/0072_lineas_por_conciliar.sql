-- A bank account's reconciliation reads its ledger account's lines once: the lines of the
-- documents the bank had not cleared by the reconciliation's date come one by one, the others
-- only as their sum. It read them twice, once for the books' balance and once, grouped by
-- document and sorted, for the outstanding ones.

SET TERM ^ ;

-- The lines on account `cuenta` of the company's active documents dated up to `fin`: each line
-- of a document not cleared by then (in no reconciliation period, or in one that starts after
-- `fin`) with its document, its date and the document's row; then one row without a document
-- whose amount is the other lines' sum. All the amounts add up to the account's balance at `fin`.
-- A period is looked up only when some period of the company starts after `fin`.
CREATE PROCEDURE pr_lineas_por_conciliar (empresa d_llave, cuenta d_llave, fin DATE)
RETURNS (id_documento_contable d_llave, fecha DATE, monto NUMERIC(18,2), fila CHAR(8) CHARACTER SET OCTETS) AS
DECLARE tardios INTEGER;
DECLARE pendiente SMALLINT;
DECLARE conciliado NUMERIC(18,2) = 0;
BEGIN
    SELECT COUNT(*) FROM periodos_conciliacion p WHERE p.idf_empresa = :empresa AND p.fecha_inicio > :fin INTO :tardios;
    FOR SELECT dd.debe - dd.haber, d.id_documento_contable, d.fecha, CAST(d.RDB$DB_KEY AS CHAR(8) CHARACTER SET OCTETS),
               IIF(d.idf_periodo_conciliacion IS NULL, 1,
                   IIF(:tardios = 0, 0,
                       IIF((SELECT pc.fecha_inicio FROM periodos_conciliacion pc
                            WHERE pc.id_periodo_conciliacion = d.idf_periodo_conciliacion) > :fin, 1, 0)))
        FROM detalles_de_documentos dd
        JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable
        WHERE dd.idf_empresa = :empresa AND dd.idf_cuenta_contable = :cuenta AND d.estado_del_documento = 'A'
          AND d.fecha <= :fin
        INTO :monto, :id_documento_contable, :fecha, :fila, :pendiente
    DO
    BEGIN
        IF (pendiente = 1) THEN
            SUSPEND;
        ELSE
            conciliado = conciliado + monto;
    END
    id_documento_contable = NULL;
    fecha = NULL;
    fila = NULL;
    monto = conciliado;
    SUSPEND;
END^

SET TERM ; ^
