-- Each document's lines of the periods added into the account of the chosen level above each
-- line's own (or its own, when it is no deeper), the debits less the credits, over a narrow
-- projection of the lines sorted by date, period and document, then the document and the
-- account read by their keys. The documents of one type, or of every type.
WITH RECURSIVE sube (id_cuenta, id_destino, final) AS (
    SELECT c.id_cuenta_contable, c.id_cuenta_contable, IIF(c.nivel <= :nivel OR c.idf_cuenta_padre IS NULL, 1, 0)
    FROM cuentas_contables c WHERE c.idf_empresa = :empresa
    UNION ALL
    SELECT s.id_cuenta, p.id_cuenta_contable, IIF(p.nivel <= :nivel OR p.idf_cuenta_padre IS NULL, 1, 0)
    FROM sube s
    JOIN cuentas_contables c ON c.id_cuenta_contable = s.id_destino
    JOIN cuentas_contables p ON p.id_cuenta_contable = c.idf_cuenta_padre
    WHERE s.final = 0)
SELECT d.fecha, CAST(t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) AS VARCHAR(60)) AS documento,
       d.id_documento_contable, c.cuenta, CAST('C' || c.cuenta AS VARCHAR(41)) AS orden_de_la_cuenta, s.monto
FROM (SELECT x.f, x.o, x.n, x.id_documento, x.id_destino, CAST(SUM(x.monto) AS NUMERIC(18,2)) AS monto
      FROM (SELECT d.fecha f, pa.ano * 100 + pm.correlativo o, d.secuencia_mes_fiscal n, d.id_documento_contable id_documento,
                   m.id_destino, dd.debe - dd.haber monto
            FROM documentos_contables d
            JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
            JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual
            JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
            JOIN sube m ON m.id_cuenta = dd.idf_cuenta_contable AND m.final = 1
            WHERE d.idf_empresa = :empresa AND d.estado_del_documento = 'A'
              AND pa.ano * 100 + pm.correlativo BETWEEN (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio)
                                                    AND (SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final)
              AND (CAST(:documento AS VARCHAR(40)) IS NULL OR d.idf_tipo_de_documento = :documento)
            ROWS 2000000000) x
      GROUP BY x.f, x.o, x.n, x.id_documento, x.id_destino
      ORDER BY x.f, x.o, x.n, x.id_documento, x.id_destino
      ROWS 2000000000) s
LEFT JOIN documentos_contables d ON d.id_documento_contable = s.id_documento
LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
LEFT JOIN cuentas_contables c ON c.id_cuenta_contable = s.id_destino
