-- The class of each account in the cash-flow statement: 'E' cash and equivalents, 'O'
-- operation, 'I' investment, 'F' financing, 'N' non-cash adjustment. An account without one
-- takes its nearest ancestor's, and where no ancestor has one, the class its account type
-- implies.
ALTER TABLE cuentas_contables ADD clase_fde CHAR(1) CHECK (clase_fde IN ('E', 'O', 'I', 'F', 'N'));

-- origen: 'C' the account's own class, 'A' an ancestor's, 'T' its type's; clase_fde null
-- only for an account whose type is unknown.
CREATE VIEW v_clase_fde (id_cuenta_contable, idf_empresa, clase_fde, origen) AS
WITH RECURSIVE arbol AS (
    SELECT id_cuenta_contable, idf_empresa, clase_fde, CAST(IIF(clase_fde IS NULL, NULL, 'C') AS CHAR(1)) AS origen
    FROM cuentas_contables WHERE idf_cuenta_padre IS NULL
    UNION ALL
    SELECT h.id_cuenta_contable, h.idf_empresa, COALESCE(h.clase_fde, arbol.clase_fde),
           CAST(IIF(h.clase_fde IS NOT NULL, 'C', IIF(arbol.clase_fde IS NULL, NULL, 'A')) AS CHAR(1))
    FROM cuentas_contables h JOIN arbol ON h.idf_cuenta_padre = arbol.id_cuenta_contable)
SELECT a.id_cuenta_contable, a.idf_empresa,
       COALESCE(a.clase_fde,
                CASE
                    WHEN t.idf_tipo_de_cuenta = '0004' THEN 'E'
                    WHEN t.idf_tipo_de_cuenta = '0003' THEN 'N'
                    WHEN t.idf_tipo_de_cuenta = '0010' THEN 'I'
                    WHEN t.idf_tipo_de_cuenta IN ('0013', '0006', '0007', '0008', '0018') THEN 'F'
                    WHEN t.clasificacion IS NOT NULL THEN 'O'
                END),
       COALESCE(a.origen, IIF(t.clasificacion IS NULL, NULL, 'T'))
FROM arbol a
LEFT JOIN v_tipo_de_cuenta t ON t.id_cuenta_contable = a.id_cuenta_contable;
