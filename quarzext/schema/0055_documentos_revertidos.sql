-- Each reversed document names the document that reverses it (idf_reversion), whichever path
-- wrote the reversal; a company import, which skips the triggers while it writes, makes them
-- again at its end (pr_rehacer_reversiones). The open charges leave a reversed charge out by it.

-- The VAT books' split as before (migration 0048), a reversal counted with the opposite sign
-- of its type: in the month of the reversal the books take back what the original put in.
-- `reversion` is 'S' for a reversed document and for a reversal.
CREATE OR ALTER VIEW v_iva_de_documentos (id_documento_contable, idf_empresa, orden, idf_periodo_mensual, periodo, libro,
    idf_sucursal, idf_tipo_de_documento, tipo, clase_sat, fecha, serie, numero, nit, nombre, anulado, signo, bienes, servicios, combustibles,
    importaciones, exentos, iva, total, retencion_isr, retencion_iva, galoness, galonesr, galonesd, galoneso, idp, reversion) AS
SELECT x.id_documento_contable, x.idf_empresa, x.orden, x.idf_periodo_mensual, x.periodo, x.libro, x.idf_sucursal,
       x.idf_tipo_de_documento, x.tipo, x.clase_sat, x.fecha, x.serie, x.numero, x.nit, x.nombre, x.anulado, x.signo,
       x.k * (x.b - x.iva_b), x.k * (x.s - x.iva_s), x.k * (x.c - x.iva_c), x.k * (x.i - x.iva_i),
       x.k * (x.v - x.b - x.s - x.c - x.i - x.iv + x.iva_b + x.iva_s + x.iva_c + x.iva_i), x.k * x.iv, x.k * x.v,
       x.k * x.risr, x.k * x.riva, x.k * x.galoness, x.k * x.galonesr, x.k * x.galonesd, x.k * x.galoneso, x.k * x.idp,
       x.reversion
FROM (SELECT w.*,
             CAST(IIF(w.ultima = 1, w.iv, w.p_b) AS NUMERIC(18,2)) iva_b,
             CAST(IIF(w.ultima = 2, w.iv - w.p_b, w.p_s) AS NUMERIC(18,2)) iva_s,
             CAST(IIF(w.ultima = 3, w.iv - w.p_b - w.p_s, w.p_c) AS NUMERIC(18,2)) iva_c,
             CAST(IIF(w.ultima = 4, w.iv - w.p_b - w.p_s - w.p_c, 0) AS NUMERIC(18,2)) iva_i
      FROM (SELECT y.*,
                   CAST(IIF(y.gravado = 0, 0, ROUND(y.iv * y.b / y.gravado, 2)) AS NUMERIC(18,2)) p_b,
                   CAST(IIF(y.gravado = 0, 0, ROUND(y.iv * y.s / y.gravado, 2)) AS NUMERIC(18,2)) p_s,
                   CAST(IIF(y.gravado = 0, 0, ROUND(y.iv * y.c / y.gravado, 2)) AS NUMERIC(18,2)) p_c
            FROM (SELECT z.*, z.b + z.s + z.c + z.i gravado,
                         IIF(z.i <> 0, 4, IIF(z.c <> 0, 3, IIF(z.s <> 0, 2, IIF(z.b <> 0, 1, 0)))) ultima
                  FROM (SELECT d.id_documento_contable, d.idf_empresa, pa.ano * 100 + pm.correlativo orden,
                               d.idf_periodo_mensual, pm.nombre periodo, t.libro,
                               COALESCE(d.idf_sucursal, t.idf_sucursal) idf_sucursal, d.idf_tipo_de_documento, t.nombre_corto tipo, t.clase_sat,
                               d.fecha, d.serie, d.numero, d.nit, d.nombre, IIF(d.estado_del_documento = 'A', 'N', 'S') anulado,
                               t.signo_iva signo,
                               IIF(d.idf_documento_revertido IS NULL AND d.idf_reversion IS NULL, 'N', 'S') reversion,
                               IIF(d.estado_del_documento = 'A', t.signo_iva, 0) * IIF(d.idf_documento_revertido IS NULL, 1, -1) k,
                               CAST(ROUND(d.valor * d.tasa_de_cambio, 2) AS NUMERIC(18,2)) v,
                               CAST(ROUND(d.bienes * d.tasa_de_cambio, 2) AS NUMERIC(18,2)) b,
                               CAST(ROUND(d.servicios * d.tasa_de_cambio, 2) AS NUMERIC(18,2)) s,
                               CAST(ROUND(d.combustibles * d.tasa_de_cambio, 2) AS NUMERIC(18,2)) c,
                               CAST(ROUND(d.importaciones * d.tasa_de_cambio, 2) AS NUMERIC(18,2)) i,
                               CAST(ROUND(d.iva * d.tasa_de_cambio, 2) AS NUMERIC(18,2)) iv,
                               CAST(ROUND(d.retencion_isr * d.tasa_de_cambio, 2) AS NUMERIC(18,2)) risr,
                               CAST(ROUND(d.retencion_iva * d.tasa_de_cambio, 2) AS NUMERIC(18,2)) riva,
                               d.galoness, d.galonesr, d.galonesd, d.galoneso,
                               CAST(ROUND(d.galoness * d.idps, 2) + ROUND(d.galonesr * d.idpr, 2) + ROUND(d.galonesd * d.idpd, 2)
                                    + ROUND(d.galoneso * d.idpo, 2) AS NUMERIC(18,2)) idp
                        FROM documentos_contables d
                        JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
                        JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
                        JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual) z) y) w) x;

SET TERM ^ ;

-- The reversed documents of a company name their reversals, and no other names one.
CREATE PROCEDURE pr_rehacer_reversiones (empresa d_llave) AS
BEGIN
    UPDATE documentos_contables d SET d.idf_reversion = NULL
    WHERE d.idf_empresa = :empresa AND d.idf_reversion IS NOT NULL
      AND NOT EXISTS (SELECT 1 FROM documentos_contables r WHERE r.id_documento_contable = d.idf_reversion
                                                             AND r.idf_documento_revertido = d.id_documento_contable);
    MERGE INTO documentos_contables d
    USING (SELECT id_documento_contable, idf_documento_revertido FROM documentos_contables
           WHERE idf_empresa = :empresa AND idf_documento_revertido IS NOT NULL) r
    ON d.id_documento_contable = r.idf_documento_revertido
    WHEN MATCHED AND d.idf_reversion IS DISTINCT FROM r.id_documento_contable THEN
        UPDATE SET d.idf_reversion = r.id_documento_contable;
END^

-- A reversal written, moved to another original or deleted: the originals say so.
CREATE TRIGGER tr_documentos_reversion FOR documentos_contables AFTER INSERT OR UPDATE OR DELETE POSITION 20 AS
BEGIN
    IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'RESUMENES_AL_FINAL') = 'S') THEN
        EXIT;
    IF ((UPDATING OR DELETING) AND OLD.idf_documento_revertido IS NOT NULL
        AND (DELETING OR NEW.idf_documento_revertido IS DISTINCT FROM OLD.idf_documento_revertido)) THEN
        UPDATE documentos_contables SET idf_reversion = NULL
        WHERE id_documento_contable = OLD.idf_documento_revertido AND idf_reversion = OLD.id_documento_contable;
    IF ((INSERTING OR UPDATING) AND NEW.idf_documento_revertido IS NOT NULL
        AND (INSERTING OR NEW.idf_documento_revertido IS DISTINCT FROM OLD.idf_documento_revertido)) THEN
        UPDATE documentos_contables SET idf_reversion = NEW.id_documento_contable
        WHERE id_documento_contable = NEW.idf_documento_revertido;
END^

-- The open charges of one side at a date, as before (migration 0043), without a reversed
-- charge or a reversal: the pair cancels out in the ledger and leaves the sub-ledgers.
CREATE OR ALTER PROCEDURE pr_saldos_cxx (empresa d_llave, lado CHAR(1), fecha DATE)
RETURNS (idf_empresa d_llave, lado_cxx CHAR(1), nit VARCHAR(20), nombre d_nombre, id_documento_base d_llave,
         idf_tipo_de_documento d_llave, fecha_documento DATE, fecha_de_vencimiento DATE, moneda d_llave, tasa d_tasa,
         original d_monto, aplicado d_monto, saldo d_monto, sobreaplicado CHAR(1))
AS
    DECLARE marcadas INTEGER;
    DECLARE ultima DATE;
BEGIN
    FOR SELECT d.idf_empresa, t.lado_cxx, d.nit, d.nombre, d.id_documento_contable, d.idf_tipo_de_documento, d.fecha,
               COALESCE(d.fecha_de_vencimiento,
                        DATEADD(COALESCE((SELECT p.dias_de_credito FROM clientes_y_proveedores p
                                          WHERE p.idf_empresa = d.idf_empresa AND p.nit = d.nit), 0) DAY TO d.fecha)),
               d.idf_moneda, d.tasa_de_cambio, d.valor, COALESCE(d.aplicado_activo_cxx, 0),
               COALESCE(d.sobreaplicaciones_activas_cxx, 0), d.ultima_aplicacion_activa_cxx
        FROM documentos_contables d
        JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        WHERE d.idf_empresa = :empresa AND d.fecha <= :fecha AND d.estado_del_documento = 'A'
          AND t.lado_cxx = :lado AND t.efecto_cxx = 'A'
          AND (d.ultima_aplicacion_activa_cxx > :fecha OR d.valor <> COALESCE(d.aplicado_activo_cxx, 0))
          AND d.idf_documento_revertido IS NULL AND d.idf_reversion IS NULL
        INTO :idf_empresa, :lado_cxx, :nit, :nombre, :id_documento_base, :idf_tipo_de_documento, :fecha_documento,
             :fecha_de_vencimiento, :moneda, :tasa, :original, :aplicado, :marcadas, :ultima
    DO
    BEGIN
        IF (ultima > fecha) THEN
            SELECT COALESCE(SUM(a.valor_base), 0), COUNT(NULLIF(a.sobreaplicacion, 'N'))
            FROM aplicaciones_de_documentos a
            JOIN documentos_contables c ON c.id_documento_contable = a.idf_documento_contable
            WHERE a.idf_documento_aplicado = :id_documento_base AND a.fecha <= :fecha AND c.estado_del_documento = 'A'
            INTO :aplicado, :marcadas;
        saldo = original - aplicado;
        sobreaplicado = IIF(saldo < 0 OR marcadas > 0, 'S', 'N');
        IF (saldo <> 0) THEN
            SUSPEND;
    END
END^

EXECUTE BLOCK AS
    DECLARE empresa d_llave;
BEGIN
    FOR SELECT id_empresa FROM empresas INTO :empresa DO
        EXECUTE PROCEDURE pr_rehacer_reversiones (:empresa);
END^

SET TERM ; ^
