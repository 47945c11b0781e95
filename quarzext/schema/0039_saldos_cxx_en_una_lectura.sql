-- The open charges of one side at a date, read in one statement: each charge joined to what
-- the active credits applied to it up to then, summed per charge, instead of a query of its
-- applications per charge. Same rows as before: a charge taken below zero, or with an
-- application confirmed as an over-application, is marked sobreaplicado 'S'; a charge paid
-- exactly is left out. Due date: the charge's own, else its date plus its party's days of
-- credit (looked up only for a charge without one).
SET TERM ^ ;
CREATE OR ALTER PROCEDURE pr_saldos_cxx (empresa d_llave, lado CHAR(1), fecha DATE)
RETURNS (idf_empresa d_llave, lado_cxx CHAR(1), nit VARCHAR(20), nombre d_nombre, id_documento_base d_llave,
         idf_tipo_de_documento d_llave, fecha_documento DATE, fecha_de_vencimiento DATE, moneda d_llave, tasa d_tasa,
         original d_monto, aplicado d_monto, saldo d_monto, sobreaplicado CHAR(1))
AS
BEGIN
    FOR SELECT d.idf_empresa, t.lado_cxx, d.nit, d.nombre, d.id_documento_contable, d.idf_tipo_de_documento, d.fecha,
               COALESCE(d.fecha_de_vencimiento,
                        DATEADD(COALESCE((SELECT p.dias_de_credito FROM clientes_y_proveedores p
                                          WHERE p.idf_empresa = d.idf_empresa AND p.nit = d.nit), 0) DAY TO d.fecha)),
               d.idf_moneda, d.tasa_de_cambio, d.valor, COALESCE(ap.aplicado, 0), d.valor - COALESCE(ap.aplicado, 0),
               IIF(d.valor - COALESCE(ap.aplicado, 0) < 0 OR COALESCE(ap.marcadas, 0) > 0, 'S', 'N')
        FROM documentos_contables d
        JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
        LEFT JOIN (SELECT a.idf_documento_aplicado, SUM(a.valor_base) AS aplicado,
                          COUNT(NULLIF(a.sobreaplicacion, 'N')) AS marcadas
                   FROM aplicaciones_de_documentos a
                   JOIN documentos_contables c ON c.id_documento_contable = a.idf_documento_contable
                   WHERE a.fecha <= :fecha AND c.estado_del_documento = 'A'
                   GROUP BY a.idf_documento_aplicado) ap ON ap.idf_documento_aplicado = d.id_documento_contable
        WHERE d.idf_empresa = :empresa AND d.fecha <= :fecha AND d.estado_del_documento = 'A'
          AND t.lado_cxx = :lado AND t.efecto_cxx = 'A' AND d.valor - COALESCE(ap.aplicado, 0) <> 0
        INTO :idf_empresa, :lado_cxx, :nit, :nombre, :id_documento_base, :idf_tipo_de_documento, :fecha_documento,
             :fecha_de_vencimiento, :moneda, :tasa, :original, :aplicado, :saldo, :sobreaplicado
    DO
        SUSPEND;
END^
SET TERM ; ^
