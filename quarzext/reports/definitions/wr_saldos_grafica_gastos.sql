-- The period's lines grouped by account over a narrow projection; the accounts' names after.
SELECT c.cuenta, c.nombre AS nombre_de_la_cuenta, CAST(m.movimiento AS NUMERIC(18,2)) AS movimiento
FROM (SELECT x.id_cuenta, SUM(x.monto) AS movimiento
      FROM (SELECT dd.idf_cuenta_contable AS id_cuenta, dd.debe - dd.haber AS monto
            FROM documentos_contables d
            JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable
            WHERE d.idf_periodo_mensual = :periodo_inicio AND d.estado_del_documento = 'A'
              AND dd.idf_empresa = :empresa
            ROWS 2000000000) x
      GROUP BY x.id_cuenta) m
JOIN cuentas_contables c ON c.id_cuenta_contable = m.id_cuenta
JOIN tipos_de_cuenta t ON t.id_tipo_de_cuenta = c.idf_tipo_de_cuenta
WHERE CAST(t.clasificacion AS VARCHAR(2)) = :cxx
-- an account's code is its own in the company
ORDER BY movimiento DESC, c.cuenta
