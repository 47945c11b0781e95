-- Each account of a company may name its account of the tax authority's single chart (PUC);
-- an account that names none takes the one of its nearest ancestor that does. The chart keeps
-- the row order of the authority's own list, which its import reads.
ALTER TABLE cuentas_puc ADD orden INTEGER CHECK (orden > 0);
CREATE INDEX ix_cuentas_puc_orden ON cuentas_puc (orden);

ALTER TABLE cuentas_contables ADD idf_cuenta_puc VARCHAR(20) REFERENCES cuentas_puc (id_cuenta_puc) ON UPDATE CASCADE;

-- Every account with the PUC account it has or inherits; heredada 'S' when it comes from an
-- ancestor, null idf_cuenta_puc when neither it nor any ancestor names one.
CREATE VIEW v_cuenta_puc (id_cuenta_contable, idf_empresa, idf_cuenta_puc, heredada) AS
WITH RECURSIVE arbol AS (
    SELECT id_cuenta_contable, idf_empresa, idf_cuenta_puc, CAST('N' AS CHAR(1)) AS heredada
    FROM cuentas_contables WHERE idf_cuenta_padre IS NULL
    UNION ALL
    SELECT h.id_cuenta_contable, h.idf_empresa, COALESCE(h.idf_cuenta_puc, arbol.idf_cuenta_puc),
           CAST(IIF(h.idf_cuenta_puc IS NULL AND arbol.idf_cuenta_puc IS NOT NULL, 'S', 'N') AS CHAR(1))
    FROM cuentas_contables h JOIN arbol ON h.idf_cuenta_padre = arbol.id_cuenta_contable)
SELECT id_cuenta_contable, idf_empresa, idf_cuenta_puc, heredada FROM arbol;
