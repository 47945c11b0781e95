-- A document's number is unique in its period. Numbers given twice before this rule (by two
-- stations, or by hand) are repaired first: the oldest document keeps the number, each other
-- one takes the period's next number; no counter stays below the highest number in use.

UPDATE periodos_mensuales m
SET sq_doctos_en_periodo = (SELECT MAX(d.secuencia_mes_fiscal) FROM documentos_contables d
                            WHERE d.idf_periodo_mensual = m.id_periodo_mensual)
WHERE m.sq_doctos_en_periodo < (SELECT COALESCE(MAX(d.secuencia_mes_fiscal), 0) FROM documentos_contables d
                                WHERE d.idf_periodo_mensual = m.id_periodo_mensual);

SET TERM ^ ;
EXECUTE BLOCK AS
    DECLARE periodo d_llave;
    DECLARE documento d_llave;
    DECLARE siguiente INTEGER;
BEGIN
    FOR SELECT d.idf_periodo_mensual, d.id_documento_contable
        FROM documentos_contables d
        WHERE EXISTS (SELECT 1 FROM documentos_contables o
                      WHERE o.idf_periodo_mensual = d.idf_periodo_mensual AND o.secuencia_mes_fiscal = d.secuencia_mes_fiscal
                        AND (o.fecha_registro < d.fecha_registro
                             OR (o.fecha_registro = d.fecha_registro AND o.id_documento_contable < d.id_documento_contable)))
        ORDER BY d.idf_periodo_mensual, d.secuencia_mes_fiscal, d.fecha_registro, d.id_documento_contable
        INTO :periodo, :documento
    DO
    BEGIN
        UPDATE periodos_mensuales SET sq_doctos_en_periodo = sq_doctos_en_periodo + 1
        WHERE id_periodo_mensual = :periodo
        RETURNING sq_doctos_en_periodo INTO :siguiente;
        UPDATE documentos_contables SET secuencia_mes_fiscal = :siguiente WHERE id_documento_contable = :documento;
    END
END^
SET TERM ; ^

ALTER TABLE documentos_contables ADD CONSTRAINT uq_documentos_numero_en_periodo
    UNIQUE (idf_periodo_mensual, secuencia_mes_fiscal);

-- A new document is written under a provisional number (below -1,000,000,000, unique while
-- it lasts) and takes its real number just before its COMMIT.
CREATE SEQUENCE sq_numeros_provisionales;

-- The counter never goes below a number in use, whoever writes it (the months grid, the SQL
-- console): the next document would take a number that is already given.
CREATE EXCEPTION ex_correlativo_de_periodo 'El correlativo de documentos no puede ser menor que el número más alto en uso.';

SET TERM ^ ;
CREATE TRIGGER tr_periodos_correlativo FOR periodos_mensuales BEFORE UPDATE AS
    DECLARE mayor INTEGER;
BEGIN
    IF (NEW.sq_doctos_en_periodo < OLD.sq_doctos_en_periodo) THEN
    BEGIN
        SELECT MAX(secuencia_mes_fiscal) FROM documentos_contables WHERE idf_periodo_mensual = NEW.id_periodo_mensual
        INTO :mayor;
        IF (NEW.sq_doctos_en_periodo < COALESCE(mayor, 0)) THEN
            EXCEPTION ex_correlativo_de_periodo
                'El correlativo de documentos de «' || TRIM(NEW.nombre) || '» no puede ser menor que ' || mayor
                || ', el número más alto que ya tiene un documento del período.';
    END
END^
SET TERM ; ^
