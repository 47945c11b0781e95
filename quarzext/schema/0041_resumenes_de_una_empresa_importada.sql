-- A company import counts its documents' totals once, at its end: from the company's lines,
-- read once in their documents' order, rather than from each document's lines looked up in
-- turn. An imported company's lines are exactly its documents' lines: every line carries the
-- company, and a line of the file that refers to another company's document is refused
-- before the totals are counted.

SET TERM ^ ;

CREATE PROCEDURE pr_resumir_empresa_importada (empresa d_llave) AS
BEGIN
    INSERT INTO resumenes_de_documentos (idf_documento_contable, empresa_del_documento, debe, haber, lineas, lineas_con_cuenta_ajena,
                                         descuadrado)
        SELECT l.idf_documento_contable, :empresa, SUM(l.debe), SUM(l.haber), COUNT(*),
               COUNT(IIF(c.idf_empresa <> :empresa, 1, NULL)), IIF(SUM(l.debe) <> SUM(l.haber), 'S', 'N')
        FROM detalles_de_documentos l
        JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable
        WHERE l.idf_empresa = :empresa
        GROUP BY l.idf_documento_contable;
    -- documents without lines
    INSERT INTO resumenes_de_documentos (idf_documento_contable, empresa_del_documento, debe, haber, lineas, lineas_con_cuenta_ajena,
                                         descuadrado)
        SELECT d.id_documento_contable, d.idf_empresa, 0, 0, 0, 0, 'N'
        FROM documentos_contables d
        WHERE d.idf_empresa = :empresa
          AND NOT EXISTS (SELECT 1 FROM resumenes_de_documentos r WHERE r.idf_documento_contable = d.id_documento_contable);
END^

SET TERM ; ^

-- The same columns as the unique number of a document in its period, whose index serves every
-- look-up this one served; each document written kept both up to date.
DROP INDEX ix_documentos_periodo;

-- A company import has seen that both documents of each application are the file's, of its
-- company, and brings what would be filled in: such a row goes in as it comes.
SET TERM ^ ;
CREATE OR ALTER TRIGGER tr_aplicaciones_completar FOR aplicaciones_de_documentos BEFORE INSERT OR UPDATE AS
    DECLARE empresa_credito d_llave;
    DECLARE empresa_cargo d_llave;
    DECLARE fecha DATE;
    DECLARE periodo d_llave;
    DECLARE moneda_credito d_llave;
    DECLARE moneda_cargo d_llave;
    DECLARE tasa_credito d_tasa;
    DECLARE tasa_cargo d_tasa;
BEGIN
    IF (INSERTING AND RDB$GET_CONTEXT('USER_TRANSACTION', 'IMPORTACION_DE_EMPRESA') = 'S' AND NEW.fecha IS NOT NULL
        AND NEW.idf_periodo_mensual IS NOT NULL AND NEW.valor_base IS NOT NULL AND NEW.fecha_registro IS NOT NULL) THEN
        EXIT;
    SELECT d.idf_empresa, d.fecha, d.idf_periodo_mensual, COALESCE(d.idf_moneda, e.idf_moneda, ''), d.tasa_de_cambio
    FROM documentos_contables d JOIN empresas e ON e.id_empresa = d.idf_empresa
    WHERE d.id_documento_contable = NEW.idf_documento_contable
    INTO :empresa_credito, :fecha, :periodo, :moneda_credito, :tasa_credito;
    SELECT d.idf_empresa, COALESCE(d.idf_moneda, e.idf_moneda, ''), d.tasa_de_cambio
    FROM documentos_contables d JOIN empresas e ON e.id_empresa = d.idf_empresa
    WHERE d.id_documento_contable = NEW.idf_documento_aplicado
    INTO :empresa_cargo, :moneda_cargo, :tasa_cargo;
    IF ((empresa_credito IS NOT NULL AND empresa_credito <> NEW.idf_empresa)
        OR (empresa_cargo IS NOT NULL AND empresa_cargo <> NEW.idf_empresa)) THEN
        EXCEPTION ex_aplicacion_de_otra_empresa;
    IF (NEW.fecha IS NULL) THEN
        NEW.fecha = fecha;
    IF (NEW.idf_periodo_mensual IS NULL) THEN
        NEW.idf_periodo_mensual = periodo;
    IF (NEW.valor_base IS NULL AND tasa_cargo IS NOT NULL) THEN
        NEW.valor_base = IIF(moneda_credito = moneda_cargo, NEW.valor,
                             CAST(ROUND(CAST(ROUND(NEW.valor * tasa_credito, 2) AS NUMERIC(18,2)) / tasa_cargo, 2) AS NUMERIC(18,2)));
    IF (INSERTING AND NEW.fecha_registro IS NULL) THEN
        NEW.fecha_registro = CURRENT_TIMESTAMP;
END^
SET TERM ; ^
