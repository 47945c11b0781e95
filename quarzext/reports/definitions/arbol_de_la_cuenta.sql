-- The account the report names by its number (cuenta_inicial) and every account below it, the
-- CTE arbol (id_cuenta) that opens the including statement.
WITH RECURSIVE arbol (id_cuenta) AS (
    SELECT c.id_cuenta_contable FROM cuentas_contables c WHERE c.idf_empresa = :empresa AND c.cuenta = :cuenta_inicial
    UNION ALL
    SELECT h.id_cuenta_contable FROM cuentas_contables h JOIN arbol a ON h.idf_cuenta_padre = a.id_cuenta)
