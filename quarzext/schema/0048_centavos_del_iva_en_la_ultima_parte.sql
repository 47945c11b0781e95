-- The VAT books' split of a document: the cents its rounding leaves go to the last taxable part
-- the document has (goods, services, fuel, imports, in that order), not always to imports, so
-- an invoice of goods and services without imports shows no cent under imports. VAT with no
-- taxable part at all stands beside the exempt amount: the exempt column is what is left of
-- the total once the parts and the VAT are taken.
CREATE OR ALTER VIEW v_iva_de_documentos (id_documento_contable, idf_empresa, orden, idf_periodo_mensual, periodo, libro,
    idf_sucursal, idf_tipo_de_documento, tipo, clase_sat, fecha, serie, numero, nit, nombre, anulado, signo, bienes, servicios, combustibles,
    importaciones, exentos, iva, total, retencion_isr, retencion_iva, galoness, galonesr, galonesd, galoneso, idp) AS
SELECT x.id_documento_contable, x.idf_empresa, x.orden, x.idf_periodo_mensual, x.periodo, x.libro, x.idf_sucursal,
       x.idf_tipo_de_documento, x.tipo, x.clase_sat, x.fecha, x.serie, x.numero, x.nit, x.nombre, x.anulado, x.signo,
       x.k * (x.b - x.iva_b), x.k * (x.s - x.iva_s), x.k * (x.c - x.iva_c), x.k * (x.i - x.iva_i),
       x.k * (x.v - x.b - x.s - x.c - x.i - x.iv + x.iva_b + x.iva_s + x.iva_c + x.iva_i), x.k * x.iv, x.k * x.v,
       x.k * x.risr, x.k * x.riva, x.k * x.galoness, x.k * x.galonesr, x.k * x.galonesd, x.k * x.galoneso, x.k * x.idp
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
                               t.signo_iva signo, IIF(d.estado_del_documento = 'A', t.signo_iva, 0) k,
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
