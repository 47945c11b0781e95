-- Fixed assets depreciate by straight line, monthly, at their group's yearly percentage of
-- their cost, from the first day of the month after their acquisition (or the start date they
-- name) up to the month of their disposal, never beyond cost minus residual value. Assets
-- taken over from older books bring the depreciation they had accumulated there.
ALTER TABLE activos_fijos
    ADD fecha_inicio_depreciacion DATE,
    ADD fecha_de_baja DATE,
    ADD depreciacion_acumulada_inicial d_monto DEFAULT 0 NOT NULL CHECK (depreciacion_acumulada_inicial >= 0),
    ADD idf_sucursal d_llave REFERENCES sucursales (id_sucursal) ON DELETE SET NULL;
ALTER TABLE activos_fijos ADD CONSTRAINT ck_activos_valores
    CHECK (valor_residual <= valor_de_adquisicion
           AND depreciacion_acumulada_inicial <= valor_de_adquisicion - valor_residual);
ALTER TABLE activos_fijos ADD CONSTRAINT ck_activos_fechas
    CHECK (fecha_de_baja IS NULL OR fecha_de_baja >= fecha_de_adquisicion);

-- The group's method and the ledger accounts that tie its assets to the books: the asset,
-- its accumulated depreciation and the expense.
ALTER TABLE grupos_de_activos_fijos
    ADD metodo_de_depreciacion VARCHAR(12) DEFAULT 'LINEA_RECTA' NOT NULL CHECK (metodo_de_depreciacion IN ('LINEA_RECTA')),
    ADD idf_cuenta_activo d_llave REFERENCES cuentas_contables (id_cuenta_contable),
    ADD idf_cuenta_depreciacion d_llave REFERENCES cuentas_contables (id_cuenta_contable),
    ADD idf_cuenta_gasto d_llave REFERENCES cuentas_contables (id_cuenta_contable);

-- The depreciation booked for an asset in a period, with the document that booked it.
CREATE TABLE depreciaciones_de_activos (
    id_depreciacion_de_activo d_llave NOT NULL PRIMARY KEY,
    idf_empresa d_llave NOT NULL REFERENCES empresas (id_empresa) ON DELETE CASCADE,
    idf_activo_fijo d_llave NOT NULL REFERENCES activos_fijos (id_activo_fijo) ON DELETE CASCADE,
    idf_periodo_mensual d_llave NOT NULL REFERENCES periodos_mensuales (id_periodo_mensual) ON DELETE CASCADE,
    monto d_monto NOT NULL CHECK (monto >= 0),
    idf_documento_contable d_llave REFERENCES documentos_contables (id_documento_contable) ON DELETE SET NULL,
    UNIQUE (idf_activo_fijo, idf_periodo_mensual)
);
CREATE INDEX ix_depreciaciones_periodo ON depreciaciones_de_activos (idf_empresa, idf_periodo_mensual);

SET TERM ^ ;
-- The schedule at one period: for every asset acquired by the end of its month, the month's
-- depreciation, the accumulated one and the net value. The monthly amount is the cost times
-- the yearly percentage over twelve, in cents; the last month takes only what is left up to
-- cost minus residual. The closing period (13) depreciates nothing.
CREATE PROCEDURE pr_depreciacion (empresa d_llave, periodo d_llave)
RETURNS (idf_activo_fijo d_llave, codigo VARCHAR(20), descripcion d_nombre, idf_grupo_de_activos_fijos d_llave,
         idf_sucursal d_llave, fecha_de_adquisicion DATE, valor_de_adquisicion d_monto, valor_residual d_monto,
         porcentaje d_tasa, cuota_mensual d_monto, meses INTEGER, depreciacion d_monto, acumulada d_monto,
         valor_neto d_monto)
AS
    DECLARE mes_del_periodo INTEGER;
    DECLARE correlativo SMALLINT;
    DECLARE inicio DATE;
    DECLARE baja DATE;
    DECLARE inicial d_monto;
    DECLARE base d_monto;
    DECLARE primer_mes INTEGER;
    DECLARE ultimo_mes INTEGER;
    DECLARE meses_antes INTEGER;
    DECLARE anterior d_monto;
BEGIN
    SELECT EXTRACT(YEAR FROM mes) * 12 + EXTRACT(MONTH FROM mes) - 1, correlativo
    FROM periodos_mensuales WHERE id_periodo_mensual = :periodo AND idf_empresa = :empresa
    INTO :mes_del_periodo, :correlativo;
    IF (mes_del_periodo IS NULL) THEN
        EXIT;
    FOR SELECT a.id_activo_fijo, a.codigo, a.descripcion, a.idf_grupo_de_activos_fijos, a.idf_sucursal,
               a.fecha_de_adquisicion, a.valor_de_adquisicion, a.valor_residual, g.porcentaje_de_depreciacion,
               a.fecha_inicio_depreciacion, a.fecha_de_baja, a.depreciacion_acumulada_inicial
        FROM activos_fijos a
        JOIN grupos_de_activos_fijos g ON g.id_grupo_de_activos_fijos = a.idf_grupo_de_activos_fijos
        WHERE a.idf_empresa = :empresa
          AND EXTRACT(YEAR FROM a.fecha_de_adquisicion) * 12 + EXTRACT(MONTH FROM a.fecha_de_adquisicion) - 1 <= :mes_del_periodo
        ORDER BY a.codigo
        INTO :idf_activo_fijo, :codigo, :descripcion, :idf_grupo_de_activos_fijos, :idf_sucursal, :fecha_de_adquisicion,
             :valor_de_adquisicion, :valor_residual, :porcentaje, :inicio, :baja, :inicial
    DO
    BEGIN
        base = valor_de_adquisicion - valor_residual;
        cuota_mensual = CAST(ROUND(valor_de_adquisicion * CAST(porcentaje AS NUMERIC(18,4)) / 1200, 2) AS NUMERIC(18,2));
        IF (inicio IS NULL) THEN
            primer_mes = EXTRACT(YEAR FROM fecha_de_adquisicion) * 12 + EXTRACT(MONTH FROM fecha_de_adquisicion);
        ELSE
            primer_mes = EXTRACT(YEAR FROM inicio) * 12 + EXTRACT(MONTH FROM inicio) - 1;
        ultimo_mes = IIF(baja IS NULL, mes_del_periodo,
                         MINVALUE(mes_del_periodo, EXTRACT(YEAR FROM baja) * 12 + EXTRACT(MONTH FROM baja) - 1));
        meses = MAXVALUE(ultimo_mes - primer_mes + 1, 0);
        acumulada = MINVALUE(base, inicial + meses * cuota_mensual);
        IF (correlativo > 12) THEN
            depreciacion = 0;
        ELSE
        BEGIN
            meses_antes = MAXVALUE(MINVALUE(ultimo_mes, mes_del_periodo - 1) - primer_mes + 1, 0);
            anterior = MINVALUE(base, inicial + meses_antes * cuota_mensual);
            depreciacion = acumulada - anterior;
        END
        valor_neto = valor_de_adquisicion - acumulada;
        SUSPEND;
    END
END^
SET TERM ; ^
