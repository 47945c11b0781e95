-- Every account under its class in the cash-flow statement, its own, its nearest ancestor's or
-- the one its type implies; an account whose type says nothing closes the list under "Sin
-- clasificar". Each account counts 1, so that every group shows how many it holds.
WITH RECURSIVE
-- incluye: clases_fde_de_la_empresa.sql
SELECT POSITION(COALESCE(f.clase_fde, 'X') IN 'EOIFNX') AS orden_clase,
       CAST(CASE f.clase_fde WHEN 'E' THEN 'Efectivo y equivalentes de efectivo'
                             WHEN 'O' THEN 'Actividades de operación'
                             WHEN 'I' THEN 'Actividades de inversión'
                             WHEN 'F' THEN 'Actividades de financiamiento'
                             WHEN 'N' THEN 'Partidas que no son efectivo'
                             ELSE 'Sin clasificar' END AS VARCHAR(100)) AS clasificacion_fde,
       c.cuenta, c.nombre AS nombre_de_la_cuenta, c.nivel AS nivel_de_la_cuenta,
       CAST(CASE f.origen WHEN 'C' THEN 'Propia' WHEN 'A' THEN 'De la cuenta madre'
                          WHEN 'T' THEN 'Por el tipo de cuenta' ELSE '' END AS VARCHAR(40)) AS origen,
       1 AS cuentas, a.primer_periodo AS periodo_desde, a.ultimo_periodo AS periodo_hasta
FROM cuentas_contables c
LEFT JOIN clases_fde f ON f.id_cuenta_contable = c.id_cuenta_contable
LEFT JOIN v_ultimo_ano a ON a.idf_empresa = c.idf_empresa
WHERE c.idf_empresa = :empresa
ORDER BY POSITION(COALESCE(f.clase_fde, 'X') IN 'EOIFNX'), c.cuenta
