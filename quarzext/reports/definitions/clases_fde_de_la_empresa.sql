-- Each account of the company with its class in the cash-flow statement, as v_clase_fde gives it
-- (its own 'C', else its nearest ancestor's 'A', else the one its type or its nearest ancestor's
-- type implies 'T'), read in one walk down the chart that carries the class and the type of the
-- account above; the view, joined per account, walked every chart again for each one. Two
-- common table expressions, `arbol_fde` and `clases_fde (id_cuenta_contable, clase_fde, origen)`;
-- the including statement writes WITH RECURSIVE before them.
arbol_fde (id_cuenta_contable, idf_tipo_de_cuenta, clase_fde, origen) AS (
    SELECT id_cuenta_contable, idf_tipo_de_cuenta, clase_fde, CAST(IIF(clase_fde IS NULL, NULL, 'C') AS CHAR(1))
    FROM cuentas_contables WHERE idf_empresa = :empresa AND idf_cuenta_padre IS NULL
    UNION ALL
    SELECT h.id_cuenta_contable, COALESCE(h.idf_tipo_de_cuenta, a.idf_tipo_de_cuenta), COALESCE(h.clase_fde, a.clase_fde),
           CAST(IIF(h.clase_fde IS NOT NULL, 'C', IIF(a.clase_fde IS NULL, NULL, 'A')) AS CHAR(1))
    FROM cuentas_contables h JOIN arbol_fde a ON h.idf_cuenta_padre = a.id_cuenta_contable
),
clases_fde (id_cuenta_contable, clase_fde, origen) AS (
    SELECT a.id_cuenta_contable,
           COALESCE(a.clase_fde,
                    CASE
                        WHEN a.idf_tipo_de_cuenta = '0004' THEN 'E'
                        WHEN a.idf_tipo_de_cuenta = '0003' THEN 'N'
                        WHEN a.idf_tipo_de_cuenta = '0010' THEN 'I'
                        WHEN a.idf_tipo_de_cuenta IN ('0013', '0006', '0007', '0008', '0018') THEN 'F'
                        WHEN t.clasificacion IS NOT NULL THEN 'O'
                    END),
           COALESCE(a.origen, IIF(t.clasificacion IS NULL, NULL, 'T'))
    FROM arbol_fde a
    LEFT JOIN tipos_de_cuenta t ON t.id_tipo_de_cuenta = a.idf_tipo_de_cuenta
)
