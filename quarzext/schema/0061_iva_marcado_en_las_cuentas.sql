-- The accounts take their VAT mark (iva_fiscal, added by the migration before) once from their
-- names, and the VAT rule reads the mark from now on. A document whose VAT the new marks change
-- (its lines touch an account the name rule used to take for VAT and the mark does not, or the
-- other way round) takes its lines' VAT now, and a document in a foreign currency keeps its VAT
-- as its lines hold it in the company's currency; the VAT books of the months involved then
-- print other figures. Each such document is written to the event log, one event each ("IVA de
-- un documento": company, type, series and number, date, period, key, the VAT the books printed
-- and the VAT they print now), so that the accountant can reprint the months already declared.

SET TERM ^ ;

-- A new account that does not say whether it holds VAT takes it from its name and type, once;
-- the chart of accounts shows and changes it, and a later rename leaves it as it is.
CREATE TRIGGER tr_cuentas_iva_fiscal FOR cuentas_contables BEFORE INSERT POSITION 10 AS
    DECLARE clasificacion SMALLINT;
BEGIN
    IF (NEW.iva_fiscal IS NULL) THEN
    BEGIN
        IF (NEW.idf_tipo_de_cuenta IS NOT NULL) THEN
            SELECT clasificacion FROM tipos_de_cuenta WHERE id_tipo_de_cuenta = NEW.idf_tipo_de_cuenta INTO :clasificacion;
        ELSE
            SELECT clasificacion FROM v_tipo_de_cuenta WHERE id_cuenta_contable = NEW.idf_cuenta_padre INTO :clasificacion;
        NEW.iva_fiscal = fn_iva_fiscal_por_nombre(NEW.nombre, :clasificacion);
    END
END^

-- The VAT of one document by its lines: what they move on the accounts marked as holding
-- crédito or débito fiscal VAT, debits for a purchase and credits for a sale, the other way
-- round for a credit note; a reversal's mirrored lines give its original's. `iva` in the
-- document's currency, as its value and split are; `iva_en_moneda_de_la_empresa` as the lines
-- hold it. Null for a document of no VAT book.
CREATE OR ALTER PROCEDURE pr_iva_de_lineas (documento d_llave)
RETURNS (iva NUMERIC(18,2), iva_en_moneda_de_la_empresa NUMERIC(18,2)) AS
    DECLARE signo SMALLINT;
    DECLARE tasa NUMERIC(18,6);
BEGIN
    iva = NULL;
    iva_en_moneda_de_la_empresa = NULL;
    SELECT IIF(t.libro = 'V', -t.signo_iva, t.signo_iva) * IIF(d.idf_documento_revertido IS NULL, 1, -1), d.tasa_de_cambio
    FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
    WHERE d.id_documento_contable = :documento AND t.libro IN ('C', 'V')
    INTO :signo, :tasa;
    IF (signo IS NOT NULL) THEN
    BEGIN
        SELECT CAST(COALESCE(SUM(l.debe - l.haber), 0) * :signo AS NUMERIC(18,2))
        FROM detalles_de_documentos l JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable
        WHERE l.idf_documento_contable = :documento AND c.iva_fiscal IN ('C', 'D')
        INTO :iva_en_moneda_de_la_empresa;
        iva = CAST(ROUND(iva_en_moneda_de_la_empresa / IIF(:tasa > 0, :tasa, 1), 2) AS NUMERIC(18,2));
    END
    SUSPEND;
END^

-- Every save of a document: a document of a VAT book takes its lines' VAT; any other keeps its own.
CREATE OR ALTER PROCEDURE pr_poner_iva_de_lineas (documento d_llave) AS
    DECLARE iva NUMERIC(18,2);
    DECLARE en_empresa NUMERIC(18,2);
BEGIN
    SELECT iva, iva_en_moneda_de_la_empresa FROM pr_iva_de_lineas(:documento) INTO :iva, :en_empresa;
    IF (iva IS NOT NULL) THEN
        UPDATE documentos_contables SET iva = :iva, iva_en_moneda_de_la_empresa = :en_empresa
        WHERE id_documento_contable = :documento
          AND (iva IS DISTINCT FROM :iva OR iva_en_moneda_de_la_empresa IS DISTINCT FROM :en_empresa);
END^

-- "17/02/2025"
CREATE FUNCTION fn_fecha_dma (fecha DATE) RETURNS VARCHAR(10) AS
BEGIN
    RETURN LPAD(EXTRACT(DAY FROM fecha), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM fecha), 2, '0') || '/' || EXTRACT(YEAR FROM fecha);
END^

SET TERM ; ^

MERGE INTO cuentas_contables c USING v_tipo_de_cuenta t ON c.id_cuenta_contable = t.id_cuenta_contable
WHEN MATCHED AND c.iva_fiscal IS NULL THEN UPDATE SET c.iva_fiscal = fn_iva_fiscal_por_nombre(c.nombre, t.clasificacion);
UPDATE cuentas_contables SET iva_fiscal = fn_iva_fiscal_por_nombre(nombre, NULL) WHERE iva_fiscal IS NULL;

-- The VAT books print a foreign-currency document's VAT as its lines hold it in the company's
-- currency while that is the VAT it keeps in its own; otherwise as before (migration 0055).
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
                               CAST(IIF(ROUND(d.iva_en_moneda_de_la_empresa / IIF(d.tasa_de_cambio > 0, d.tasa_de_cambio, 1), 2) = d.iva,
                                        d.iva_en_moneda_de_la_empresa, ROUND(d.iva * d.tasa_de_cambio, 2)) AS NUMERIC(18,2)) iv,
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

-- The documents whose VAT the marks change, and those in a foreign currency, take their lines'
-- VAT; one event for each whose VAT in the books changes.
EXECUTE BLOCK AS
    DECLARE documento d_llave;
    DECLARE reclasificado SMALLINT;
    DECLARE tasa NUMERIC(18,6);
    DECLARE antes NUMERIC(18,2);
    DECLARE iva NUMERIC(18,2);
    DECLARE en_empresa NUMERIC(18,2);
    DECLARE libro_antes NUMERIC(18,2);
    DECLARE libro_ahora NUMERIC(18,2);
BEGIN
    FOR SELECT d.id_documento_contable, d.tasa_de_cambio, d.iva,
               IIF(EXISTS (SELECT 1 FROM detalles_de_documentos l JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable
                           WHERE l.idf_documento_contable = d.id_documento_contable
                             AND fn_cuenta_de_iva(c.nombre) <> IIF(c.iva_fiscal IN ('C', 'D'), 1, 0)), 1, 0)
        FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        WHERE t.libro IN ('C', 'V') AND d.estado_del_documento = 'A'
        INTO :documento, :tasa, :antes, :reclasificado
    DO BEGIN
        IF (reclasificado = 1 OR tasa <> 1) THEN
        BEGIN
            -- pr_iva_de_lineas as altered above: this transaction may still run the one before.
            SELECT CAST(COALESCE(SUM(l.debe - l.haber), 0)
                        * IIF(t.libro = 'V', -t.signo_iva, t.signo_iva) * IIF(d.idf_documento_revertido IS NULL, 1, -1) AS NUMERIC(18,2))
            FROM documentos_contables d
            JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
            LEFT JOIN detalles_de_documentos l ON l.idf_documento_contable = d.id_documento_contable
                AND EXISTS (SELECT 1 FROM cuentas_contables c WHERE c.id_cuenta_contable = l.idf_cuenta_contable AND c.iva_fiscal IN ('C', 'D'))
            WHERE d.id_documento_contable = :documento
            GROUP BY t.libro, t.signo_iva, d.idf_documento_revertido
            INTO :en_empresa;
            iva = CAST(ROUND(en_empresa / IIF(tasa > 0, tasa, 1), 2) AS NUMERIC(18,2));
            -- A VAT the lines do not give (typed before the lines were the rule) stays as it is
            -- unless the new marks change it.
            IF (reclasificado = 1 OR iva = antes) THEN
                UPDATE documentos_contables SET iva = :iva, iva_en_moneda_de_la_empresa = :en_empresa
                WHERE id_documento_contable = :documento;
            ELSE
                iva = antes;
            libro_antes = CAST(ROUND(antes * tasa, 2) AS NUMERIC(18,2));
            SELECT iv FROM (SELECT CAST(IIF(ROUND(d.iva_en_moneda_de_la_empresa / IIF(d.tasa_de_cambio > 0, d.tasa_de_cambio, 1), 2) = d.iva,
                                            d.iva_en_moneda_de_la_empresa, ROUND(d.iva * d.tasa_de_cambio, 2)) AS NUMERIC(18,2)) iv
                            FROM documentos_contables d WHERE d.id_documento_contable = :documento)
            INTO :libro_ahora;
            IF (libro_ahora <> libro_antes OR iva <> antes) THEN
                INSERT INTO bitacora_de_eventos (id_evento, tipo, dato)
                SELECT CAST(NEXT VALUE FOR sq_llaves AS VARCHAR(40)), 'IVA de un documento',
                       LEFT('«' || COALESCE(e.nombre, e.id_empresa) || '» ' || t.nombre_corto
                            || COALESCE(' ' || NULLIF(TRIM(d.serie), ''), '') || COALESCE(' ' || NULLIF(TRIM(d.numero), ''), '')
                            || ' del ' || fn_fecha_dma(d.fecha) || ', período «' || pm.nombre || '» (llave ' || d.id_documento_contable
                            || '): IVA en los libros ' || :libro_antes || ' → ' || :libro_ahora
                            || IIF(:iva <> :antes AND :tasa <> 1, '; en su moneda ' || :antes || ' → ' || :iva, ''), 1000)
                FROM documentos_contables d
                JOIN empresas e ON e.id_empresa = d.idf_empresa
                JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
                JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
                WHERE d.id_documento_contable = :documento;
        END
    END
END^

SET TERM ; ^

-- Nothing reads an account's VAT from its name any more.
DROP FUNCTION fn_cuenta_de_iva;

