-- The company's own index on the lines is kept out of the two reads of a document's or a
-- company's lines that make the periods' sums. Where that index's statistics were never taken
-- (its table was empty when the database was made, as in a new database that a company is
-- imported into), the engine took it for a selective one and read the whole company's keys
-- again for every document: the sums of a million-line import took hours instead of seconds.
-- The lines are reached by their document alone, whatever the statistics say.

SET TERM ^ ;

CREATE OR ALTER PROCEDURE pr_mover_documento (documento d_llave, empresa d_llave, periodo d_llave, origen d_llave,
                                              sucursal d_llave, tipo d_llave, signo SMALLINT) AS
BEGIN
    INSERT INTO movimientos_pendientes (idf_periodo_mensual, idf_cuenta_contable, origen, sucursal, tipo, debe, haber, lineas)
        SELECT :periodo, dd.idf_cuenta_contable, COALESCE(:origen, ''), COALESCE(:sucursal, ''), :tipo, :signo * SUM(dd.debe),
               :signo * SUM(dd.haber), :signo * COUNT(*)
        FROM detalles_de_documentos dd
        WHERE dd.idf_documento_contable = :documento AND dd.idf_empresa || '' = :empresa
        GROUP BY dd.idf_cuenta_contable;
END^

CREATE OR ALTER PROCEDURE pr_rehacer_movimientos (empresa d_llave) AS
BEGIN
    DELETE FROM movimientos_pendientes p
    WHERE EXISTS (SELECT 1 FROM periodos_mensuales m WHERE m.id_periodo_mensual = p.idf_periodo_mensual AND m.idf_empresa = :empresa);
    DELETE FROM movimientos_de_periodos p
    WHERE EXISTS (SELECT 1 FROM periodos_mensuales m WHERE m.id_periodo_mensual = p.idf_periodo_mensual AND m.idf_empresa = :empresa);
    INSERT INTO movimientos_de_periodos (idf_periodo_mensual, idf_cuenta_contable, origen, sucursal, tipo, debe, haber, lineas)
        SELECT x.periodo, x.cuenta, x.origen, x.sucursal, x.tipo, SUM(x.debe), SUM(x.haber), COUNT(*)
        FROM (SELECT d.idf_periodo_mensual AS periodo, dd.idf_cuenta_contable AS cuenta,
                     COALESCE(d.idf_origen_de_documento, '') AS origen, COALESCE(d.idf_sucursal, '') AS sucursal,
                     d.idf_tipo_de_documento AS tipo, dd.debe, dd.haber
              FROM documentos_contables d
              JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable || ''
              WHERE d.idf_empresa = :empresa AND dd.idf_empresa || '' = :empresa AND d.estado_del_documento = 'A'
              ROWS 2000000000) x
        GROUP BY x.periodo, x.cuenta, x.origen, x.sucursal, x.tipo;
END^

SET TERM ; ^
