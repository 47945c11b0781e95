-- What the support department's automated corrections repair and how they go about it.

-- The amounts of a document already applied on the payables and on the receivables side. Books
-- brought from older versions may hold them unknown (NULL), which a correction sets to 0; new
-- documents start at 0.
ALTER TABLE documentos_contables ADD monto_aplicado_cxp d_monto DEFAULT 0;
ALTER TABLE documentos_contables ADD monto_aplicado_cxc d_monto DEFAULT 0;

-- Putting the periods of a year back in date order moves each one out of the way first, 100
-- places up, so that no two periods of a year ever share a position. The generated name of the
-- position's check is looked up and the check is given back with room for that move.
SET TERM ^ ;
EXECUTE BLOCK AS
    DECLARE restriccion VARCHAR(63);
BEGIN
    FOR SELECT DISTINCT TRIM(rc.rdb$constraint_name) -- one row per trigger of the check
        FROM rdb$relation_constraints rc
        JOIN rdb$check_constraints cc ON cc.rdb$constraint_name = rc.rdb$constraint_name
        WHERE rc.rdb$relation_name = 'PERIODOS_MENSUALES' AND rc.rdb$constraint_type = 'CHECK'
          AND cc.rdb$trigger_name IN (SELECT d.rdb$dependent_name FROM rdb$dependencies d
                                      WHERE d.rdb$depended_on_name = 'PERIODOS_MENSUALES'
                                        AND d.rdb$field_name = 'CORRELATIVO')
        INTO :restriccion
    DO
        EXECUTE STATEMENT 'ALTER TABLE periodos_mensuales DROP CONSTRAINT "' || restriccion || '"';
END^
SET TERM ; ^

ALTER TABLE periodos_mensuales ADD CONSTRAINT ck_periodos_correlativo
    CHECK (correlativo BETWEEN 1 AND 13 OR correlativo BETWEEN 101 AND 113);
