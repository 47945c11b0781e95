-- Where the money of the bank accounts (one, or all of them) came from and went to in each
-- quarter of a fiscal year, by the cash-flow class of the accounts the bank documents were
-- posted against. Each line of a document that moves the bank, other than the bank's own,
-- counts its credit as money in and its debit as money out, so that a quarter's column adds up
-- to what the bank accounts moved. Transfers between two banks count when one bank is asked.
SELECT CAST(CASE f.clase_fde WHEN 'E' THEN 'Efectivo y equivalentes de efectivo'
                             WHEN 'O' THEN 'Actividades de operación'
                             WHEN 'I' THEN 'Actividades de inversión'
                             WHEN 'F' THEN 'Actividades de financiamiento'
                             WHEN 'N' THEN 'Partidas que no son efectivo'
                             ELSE 'Sin clasificar' END AS VARCHAR(100)) AS clasificacion_fde,
       c.cuenta, c.nombre AS nombre_de_la_cuenta, CAST('Trimestre ' || s.t AS VARCHAR(20)) AS trimestre, s.t AS orden_del_trimestre,
       s.monto
FROM (SELECT x.id_cuenta, x.t, CAST(SUM(x.monto) AS NUMERIC(18,2)) AS monto
      FROM (SELECT dd.idf_cuenta_contable id_cuenta, MINVALUE((pm.correlativo + 2) / 3, 4) t, dd.haber - dd.debe monto
            FROM documentos_contables d
            JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual
            JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
            WHERE d.idf_empresa = :empresa AND pm.idf_periodo_anual = :ano AND d.estado_del_documento = 'A'
              AND EXISTS (SELECT 1 FROM detalles_de_documentos db JOIN cuentas_bancarias b ON b.idf_cuenta_contable = db.idf_cuenta_contable
                          WHERE db.idf_documento_contable = d.id_documento_contable AND b.idf_empresa = :empresa
                            AND (CAST(:cuentabancaria AS VARCHAR(40)) IS NULL OR b.id_cuentabancaria = :cuentabancaria))
              AND NOT EXISTS (SELECT 1 FROM cuentas_bancarias b WHERE b.idf_cuenta_contable = dd.idf_cuenta_contable
                                AND b.idf_empresa = :empresa
                                AND (CAST(:cuentabancaria AS VARCHAR(40)) IS NULL OR b.id_cuentabancaria = :cuentabancaria))
            ROWS 2000000000) x
      GROUP BY x.id_cuenta, x.t) s
JOIN cuentas_contables c ON c.id_cuenta_contable = s.id_cuenta
LEFT JOIN v_clase_fde f ON f.id_cuenta_contable = c.id_cuenta_contable
ORDER BY POSITION(COALESCE(f.clase_fde, 'X') IN 'EOIFNX'), c.cuenta, s.t
