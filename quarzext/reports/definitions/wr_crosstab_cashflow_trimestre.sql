-- Where the money of the bank accounts (one, or all of them) came from and went to in each
-- quarter of a fiscal year, by the cash-flow class of the accounts the bank documents were
-- posted against. Each line of a document that moves the bank, other than the bank's own,
-- counts its credit as money in and its debit as money out, so that a quarter's column adds up
-- to what the bank accounts moved. Transfers between two banks count when one bank is asked.
-- The documents are found through the bank accounts' lines, not by looking for a bank line in
-- every document of the year, and the bank's own accounts leave once the lines are added up
-- per account. The lines are added up per account and period on narrow keys (bytes, not
-- UTF-8 texts four bytes a character wide), and each period's quarter is looked up once
-- after, not once per line. Each account's cash-flow class is read once, in one walk down the
-- company's chart.
WITH RECURSIVE
-- incluye: clases_fde_de_la_empresa.sql
SELECT CAST(CASE f.clase_fde WHEN 'E' THEN 'Efectivo y equivalentes de efectivo'
                             WHEN 'O' THEN 'Actividades de operación'
                             WHEN 'I' THEN 'Actividades de inversión'
                             WHEN 'F' THEN 'Actividades de financiamiento'
                             WHEN 'N' THEN 'Partidas que no son efectivo'
                             ELSE 'Sin clasificar' END AS VARCHAR(100)) AS clasificacion_fde,
       c.cuenta, c.nombre AS nombre_de_la_cuenta, CAST('Trimestre ' || s.orden AS VARCHAR(20)) AS trimestre, s.orden AS orden_del_trimestre,
       s.monto
FROM (SELECT p.id_cuenta, MINVALUE((pm.correlativo + 2) / 3, 4) AS orden, CAST(SUM(p.monto) AS NUMERIC(18,2)) AS monto
      FROM (SELECT x.id_cuenta, x.id_periodo, SUM(x.monto) AS monto
            FROM (SELECT CAST(dd.idf_cuenta_contable AS VARCHAR(40) CHARACTER SET OCTETS) id_cuenta,
                         CAST(d.idf_periodo_mensual AS VARCHAR(40) CHARACTER SET OCTETS) id_periodo, dd.haber - dd.debe monto
                  FROM (SELECT DISTINCT db.idf_documento_contable id_documento
                        FROM cuentas_bancarias b
                        JOIN detalles_de_documentos db ON db.idf_cuenta_contable = b.idf_cuenta_contable
                        WHERE b.idf_empresa = :empresa
                          AND (CAST(:cuentabancaria AS VARCHAR(40)) IS NULL OR b.id_cuentabancaria = :cuentabancaria)) bd
                  JOIN documentos_contables d ON d.id_documento_contable = bd.id_documento
                  JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
                  WHERE d.idf_empresa = :empresa AND d.estado_del_documento = 'A'
                    AND EXISTS (SELECT 1 FROM periodos_mensuales a
                                WHERE a.id_periodo_mensual = d.idf_periodo_mensual AND a.idf_periodo_anual = :ano)
                  ROWS 2000000000) x
            GROUP BY x.id_cuenta, x.id_periodo) p
      JOIN periodos_mensuales pm ON pm.id_periodo_mensual = p.id_periodo
      GROUP BY p.id_cuenta, 2) s
JOIN cuentas_contables c ON c.id_cuenta_contable = s.id_cuenta
LEFT JOIN clases_fde f ON f.id_cuenta_contable = c.id_cuenta_contable
WHERE NOT EXISTS (SELECT 1 FROM cuentas_bancarias b WHERE b.idf_cuenta_contable = s.id_cuenta AND b.idf_empresa = :empresa
                    AND (CAST(:cuentabancaria AS VARCHAR(40)) IS NULL OR b.id_cuentabancaria = :cuentabancaria))
ORDER BY POSITION(COALESCE(f.clase_fde, 'X') IN 'EOIFNX'), c.cuenta, s.orden
