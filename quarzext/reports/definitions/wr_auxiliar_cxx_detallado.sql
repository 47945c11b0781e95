-- The side's charges of the periods, each followed by what was applied to it up to the end of
-- the last period, in the charge's currency (an application in another currency at its value
-- there). The charges are sorted on narrow keys and read by their key; each one's
-- applications by the index on the applied document. One party at a time, in the parties'
-- order, so that the first comes without reading the others.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, lado CHAR(1) = :lado, periodo_inicio VARCHAR(40) = :periodo_inicio,
               periodo_final VARCHAR(40) = :periodo_final, un_nit VARCHAR(20) = :nit)
RETURNS (nit VARCHAR(20), nombre VARCHAR(200), moneda VARCHAR(40), clase_de_fila INTEGER, fecha DATE, documento VARCHAR(60),
         aplicado_a VARCHAR(60), valor_aplicado NUMERIC(18,2), moneda_aplicada VARCHAR(40), cargo NUMERIC(18,2),
         abono NUMERIC(18,2), monto NUMERIC(18,2), sobreaplicacion VARCHAR(20), id_documento_contable VARCHAR(40))
AS
DECLARE desde INTEGER;
DECLARE hasta INTEGER;
DECLARE al DATE;
DECLARE cargo_base VARCHAR(40);
DECLARE clave VARCHAR(20);
BEGIN
    SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio INTO :desde;
    SELECT o.orden, DATEADD(-1 DAY TO DATEADD(1 MONTH TO m.mes))
    FROM v_periodos_ordenados o JOIN periodos_mensuales m ON m.id_periodo_mensual = o.id_periodo_mensual
    WHERE o.id_periodo_mensual = :periodo_final INTO :hasta, :al;
    FOR SELECT nit FROM pr_nits_de_documentos(:empresa, :lado, :un_nit) INTO clave DO
    FOR SELECT s.id_documento_contable
        FROM (SELECT * FROM (
                SELECT COALESCE(d.nit, 'C/F') AS nit, COALESCE(d.idf_moneda, e.idf_moneda) AS moneda, d.fecha,
                       d.id_documento_contable
                -- incluye: documentos_de_la_parte.sql
                LEFT JOIN empresas e ON e.id_empresa = d.idf_empresa
                LEFT JOIN v_periodos_ordenados o ON o.id_periodo_mensual = d.idf_periodo_mensual
                WHERE d.estado_del_documento = 'A'
                  -- a reversal is no charge; a charge reversed by the end of the last period cancels out
                  AND d.idf_documento_revertido IS NULL
                  AND (d.idf_reversion IS NULL
                       OR (SELECT r.fecha FROM documentos_contables r WHERE r.id_documento_contable = d.idf_reversion) > :al)
                  AND t.efecto_cxx = 'A' AND (COALESCE(:un_nit, '') = '' OR d.nit IS NOT NULL)
                  AND o.orden BETWEEN :desde AND :hasta
                ROWS 2000000000) x
              ORDER BY nit, moneda, fecha, id_documento_contable) s
        INTO :cargo_base
    DO
    BEGIN
        SELECT COALESCE(d.nit, 'C/F'), COALESCE(d.nombre, ''), COALESCE(d.idf_moneda, e.idf_moneda), d.fecha,
               t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))), d.valor
        FROM documentos_contables d
        JOIN empresas e ON e.id_empresa = d.idf_empresa
        JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        WHERE d.id_documento_contable = :cargo_base
        INTO :nit, :nombre, :moneda, :fecha, :documento, :cargo;
        clase_de_fila = 0;
        aplicado_a = '';
        valor_aplicado = NULL;
        moneda_aplicada = NULL;
        abono = 0;
        monto = cargo;
        sobreaplicacion = '';
        id_documento_contable = cargo_base;
        SUSPEND;
        aplicado_a = documento;
        cargo = 0;
        FOR SELECT a.fecha, t.nombre_corto || ' ' || COALESCE(c.numero, CAST(c.secuencia_mes_fiscal AS VARCHAR(12))), a.valor,
                   COALESCE(c.idf_moneda, e.idf_moneda), a.valor_base, IIF(a.sobreaplicacion = 'S', 'Sobreaplicado', ''),
                   c.id_documento_contable
            FROM aplicaciones_de_documentos a
            JOIN documentos_contables c ON c.id_documento_contable = a.idf_documento_contable
            JOIN empresas e ON e.id_empresa = c.idf_empresa
            JOIN tipos_de_documento t ON t.id_tipo_de_documento = c.idf_tipo_de_documento
            WHERE a.idf_documento_aplicado = :cargo_base AND a.fecha <= :al AND c.estado_del_documento = 'A'
              -- one a reversal ended by then counts no more
              AND NOT EXISTS (SELECT 1 FROM documentos_contables r
                              WHERE r.idf_documento_revertido IN (a.idf_documento_contable, a.idf_documento_aplicado)
                                AND r.fecha <= :al)
            ORDER BY a.fecha, a.id_aplicacion_de_documento
            INTO :fecha, :documento, :valor_aplicado, :moneda_aplicada, :abono, :sobreaplicacion, :id_documento_contable
        DO
        BEGIN
            clase_de_fila = 1;
            monto = -abono;
            SUSPEND;
        END
    END
END
