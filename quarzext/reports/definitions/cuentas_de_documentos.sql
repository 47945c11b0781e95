-- Each document's lines of the periods added into the account of the chosen level above each
-- line's own (or its own, when it is no deeper), the debits less the credits. The documents of
-- one type, or of every type. The accounts' chart is walked once and joined to the lines by
-- hashing it, the periods' bounds go into variables, and the grouping sorts a union's narrow rows
-- (date, period, number, the document's row, the account and its code); then each document is
-- read by its row once.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, tipo_de_documento VARCHAR(40) = :documento,
               periodo_inicio VARCHAR(40) = :periodo_inicio, periodo_final VARCHAR(40) = :periodo_final, nivel INTEGER = :nivel)
-- incluye: cuentas_de_documentos_arbol.sql
                        FROM documentos_contables d
                        JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
                        JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
                        JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
                        WHERE d.idf_empresa = :empresa AND d.estado_del_documento = 'A'
                          AND pa.ano * 100 + pm.correlativo BETWEEN :desde AND :hasta
                          AND (:tipo_de_documento IS NULL OR d.idf_tipo_de_documento = :tipo_de_documento)
-- incluye: cuentas_de_documentos_suma.sql
