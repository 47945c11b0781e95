-- Each document's lines of the periods added into the account of the chosen level above each
-- line's own (or its own, when it is no deeper), the debits less the credits. The documents with
-- a line on the bank account's ledger account, found through that account's lines. The accounts'
-- chart is walked once and joined to the lines by hashing it (an index-free condition), not
-- walked again for every document; the periods' bounds go into variables, not looked up per
-- line. The grouping sorts a union's narrow rows (date, period, number, the document's row,
-- the account and its code), then each document is read by its row once.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, cuentabancaria VARCHAR(40) = :cuentabancaria,
               periodo_inicio VARCHAR(40) = :periodo_inicio, periodo_final VARCHAR(40) = :periodo_final, nivel INTEGER = :nivel)
-- incluye: cuentas_de_documentos_arbol.sql
                        FROM (SELECT DISTINCT db.idf_documento_contable id_documento FROM cuentas_bancarias b
                              JOIN detalles_de_documentos db ON db.idf_empresa = b.idf_empresa AND db.idf_cuenta_contable = b.idf_cuenta_contable
                              WHERE b.id_cuentabancaria = :cuentabancaria AND b.idf_empresa = :empresa) bd
                        JOIN documentos_contables d ON d.id_documento_contable = bd.id_documento
                        JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
                        JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
                        JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
                        WHERE d.idf_empresa = :empresa AND d.estado_del_documento = 'A'
                          AND pa.ano * 100 + pm.correlativo BETWEEN :desde AND :hasta
-- incluye: cuentas_de_documentos_suma.sql
