-- The purchase book over the periods added up per supplier in the general VAT regime, the
-- largest first, as the book lists them, a reversed purchase in its month, its reversal taking
-- it back in the reversal's month. A voided purchase counts for nothing. Only the two amounts
-- are worked out per document, and each NIT's purchases are added up before they meet their
-- supplier.
SELECT cp.nit, cp.nombre, g.documentos, g.total - g.iva AS base, g.iva, g.total, cp.id_cliente_proveedor
FROM (SELECT x.nit, COUNT(*) AS documentos, SUM(x.k * x.iva) AS iva, SUM(x.k * x.total) AS total
      FROM (SELECT d.nit, t.signo_iva * IIF(d.idf_documento_revertido IS NULL, 1, -1) AS k,
                   CAST(ROUND(d.valor * d.tasa_de_cambio, 2) AS NUMERIC(18,2)) AS total,
                   CAST(ROUND(d.iva * d.tasa_de_cambio, 2) AS NUMERIC(18,2)) AS iva
            -- incluye: documentos_del_libro_de_iva.sql
              AND t.libro = 'C' AND d.estado_del_documento = 'A'
            ROWS 2000000000) x
      GROUP BY x.nit) g
JOIN clientes_y_proveedores cp ON cp.idf_empresa = :empresa AND cp.nit = g.nit AND cp.regimen_iva = 'GENERAL'
ORDER BY g.total DESC, cp.id_cliente_proveedor
