-- Each open charge at the date in its own currency; its value, then what each type of credit
-- applied to it up to then, negative, so that the row's total is its balance. A credit with
-- something not applied then stands negative, with what it applied.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, lado CHAR(1) = :lado, fecha DATE = :fecha_final, un_nit VARCHAR(20) = :nit)
RETURNS (nit VARCHAR(20), nombre VARCHAR(200), fecha_documento DATE, documento VARCHAR(60), moneda VARCHAR(40),
         columna VARCHAR(60), orden VARCHAR(70), valor NUMERIC(18,2))
AS
DECLARE cargo VARCHAR(40);
DECLARE original NUMERIC(18,2);
DECLARE aplicado NUMERIC(18,2);
BEGIN
    FOR SELECT s.nit, s.fecha_documento, s.original, s.aplicado, s.id_documento_base
        FROM (SELECT * FROM (
                SELECT COALESCE(p.nit, 'C/F') AS nit, p.fecha_documento, p.original, p.aplicado, p.id_documento_base
                FROM pr_saldos_cxx(:empresa, :lado, :fecha) p
                WHERE COALESCE(:un_nit, '') = '' OR p.nit = :un_nit
                ROWS 2000000000) x
              ORDER BY nit, fecha_documento, id_documento_base) s
        INTO :nit, :fecha_documento, :original, :aplicado, :cargo
    DO
    BEGIN
        SELECT COALESCE(d.nombre, ''), t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))),
               COALESCE(d.idf_moneda, e.idf_moneda)
        FROM documentos_contables d
        JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        JOIN empresas e ON e.id_empresa = d.idf_empresa
        WHERE d.id_documento_contable = :cargo
        INTO :nombre, :documento, :moneda;
        columna = 'Valor';
        orden = '0';
        valor = original;
        SUSPEND;
        IF (original < 0) THEN
        BEGIN
            -- a credit, its value and what it applied, the rest in the company's favour
            IF (aplicado <> 0) THEN
            BEGIN
                columna = 'Aplicado';
                orden = '1 Aplicado';
                valor = -aplicado;
                SUSPEND;
            END
            CONTINUE;
        END
        FOR SELECT t.nombre_corto, SUM(a.valor_base)
            FROM aplicaciones_de_documentos a
            JOIN documentos_contables c ON c.id_documento_contable = a.idf_documento_contable
            JOIN tipos_de_documento t ON t.id_tipo_de_documento = c.idf_tipo_de_documento
            WHERE a.idf_documento_aplicado = :cargo AND a.fecha <= :fecha AND c.estado_del_documento = 'A'
              AND NOT EXISTS (SELECT 1 FROM documentos_contables r
                              WHERE r.idf_documento_revertido IN (a.idf_documento_contable, a.idf_documento_aplicado)
                                AND r.fecha <= :fecha)
            GROUP BY t.nombre_corto
            INTO :columna, :valor
        DO
        BEGIN
            orden = '1 ' || columna;
            valor = -valor;
            SUSPEND;
        END
    END
END
