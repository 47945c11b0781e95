-- A ticket names the attachment that holds it (CURRENT_CONNECTION): a save behind asks the
-- server whether that one is still at work instead of going by a clock. Tickets written by a
-- program of the previous version name none.

-- A month's tickets go with the month (a company deleted): nobody queues in it again. Those
-- left by companies deleted before go now.
DELETE FROM turnos_en_periodos t
WHERE NOT EXISTS (SELECT 1 FROM periodos_mensuales m WHERE m.id_periodo_mensual = t.idf_periodo_mensual);

ALTER TABLE turnos_en_periodos ADD conexion BIGINT;

SET TERM ^ ;
CREATE TRIGGER tr_turnos_del_periodo_borrado FOR periodos_mensuales AFTER DELETE AS
BEGIN
    DELETE FROM turnos_en_periodos WHERE idf_periodo_mensual = OLD.id_periodo_mensual;
END^
SET TERM ; ^
