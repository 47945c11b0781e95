-- The side's charges in one currency still open at the date, each followed by what was
-- applied to it up to then, in that currency; each party ends at its open balance. A charge
-- taken below zero stays, marked. A credit with something not applied then (an advance, a payment
-- whose charge was reversed) follows its charges as one row, in the company's favour.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, lado CHAR(1) = :lado, una_moneda VARCHAR(40) = :moneda,
               al DATE = :fecha_final, un_nit VARCHAR(20) = :nit)
RETURNS (nit VARCHAR(20), nombre VARCHAR(200), clase_de_fila INTEGER, fecha DATE, documento VARCHAR(60), vencimiento DATE,
         aplicado_a VARCHAR(60), valor_aplicado NUMERIC(18,2), moneda_aplicada VARCHAR(40), cargo NUMERIC(18,2),
         abono NUMERIC(18,2), monto NUMERIC(18,2), estado VARCHAR(20), id_documento_contable VARCHAR(40))
AS
DECLARE cargo_base VARCHAR(40);
DECLARE sobreaplicado CHAR(1);
DECLARE saldo NUMERIC(18,2);
BEGIN
    FOR SELECT s.nit, s.fecha_documento, s.fecha_de_vencimiento, s.original, s.saldo, s.sobreaplicado, s.id_documento_base
        FROM (SELECT * FROM (
                SELECT COALESCE(p.nit, 'C/F') AS nit, p.fecha_documento, p.fecha_de_vencimiento, p.original, p.saldo,
                       p.sobreaplicado, p.id_documento_base
                FROM pr_saldos_cxx(:empresa, :lado, :al) p
                JOIN empresas e ON e.id_empresa = p.idf_empresa
                WHERE COALESCE(p.moneda, e.idf_moneda) = :una_moneda AND (COALESCE(:un_nit, '') = '' OR p.nit = :un_nit)
                ROWS 2000000000) x
              ORDER BY nit, fecha_documento, id_documento_base) s
        INTO :nit, :fecha, :vencimiento, :cargo, :saldo, :sobreaplicado, :cargo_base
    DO
    BEGIN
        SELECT COALESCE(d.nombre, ''), t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12)))
        FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        WHERE d.id_documento_contable = :cargo_base
        INTO :nombre, :documento;
        clase_de_fila = 0;
        aplicado_a = '';
        valor_aplicado = NULL;
        moneda_aplicada = NULL;
        abono = 0;
        monto = cargo;
        estado = IIF(sobreaplicado = 'S', 'Sobreaplicado', '');
        id_documento_contable = cargo_base;
        IF (cargo < 0) THEN
        BEGIN
            -- a credit, what it has not applied, in the company's favour
            cargo = 0;
            abono = -saldo;
            monto = saldo;
            estado = 'Sin aplicar';
            vencimiento = NULL;
            SUSPEND;
            CONTINUE;
        END
        SUSPEND;
        aplicado_a = documento;
        vencimiento = NULL;
        cargo = 0;
        estado = '';
        FOR SELECT a.fecha, t.nombre_corto || ' ' || COALESCE(c.numero, CAST(c.secuencia_mes_fiscal AS VARCHAR(12))), a.valor,
                   COALESCE(c.idf_moneda, e.idf_moneda), a.valor_base, c.id_documento_contable
            FROM aplicaciones_de_documentos a
            JOIN documentos_contables c ON c.id_documento_contable = a.idf_documento_contable
            JOIN empresas e ON e.id_empresa = c.idf_empresa
            JOIN tipos_de_documento t ON t.id_tipo_de_documento = c.idf_tipo_de_documento
            WHERE a.idf_documento_aplicado = :cargo_base AND a.fecha <= :al AND c.estado_del_documento = 'A'
              AND NOT EXISTS (SELECT 1 FROM documentos_contables r
                              WHERE r.idf_documento_revertido IN (a.idf_documento_contable, a.idf_documento_aplicado)
                                AND r.fecha <= :al)
            ORDER BY a.fecha, a.id_aplicacion_de_documento
            INTO :fecha, :documento, :valor_aplicado, :moneda_aplicada, :abono, :id_documento_contable
        DO
        BEGIN
            clase_de_fila = 1;
            monto = -abono;
            SUSPEND;
        END
    END
END
