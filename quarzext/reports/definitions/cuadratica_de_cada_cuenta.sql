-- Every ledger account (of any company, for a line may name one) with the quadratic account it
-- is classed under when it is one of the company's in "empresa", its own or that of the
-- nearest account above it however deep (blank when none has one), and 1 in "banco" when it is
-- a bank account's ledger account, as the CTE "cuenta_de_linea" (id_cuenta, id_cuadratica,
-- banco). It is made once per statement, a row per account, and joined to the lines by hash
-- (the join key is an expression, so that no index draws the lines from it).
WITH RECURSIVE sube (id_cuenta, id_madre, id_cuadratica, paso) AS (
          SELECT c.id_cuenta_contable, IIF(c.idf_empresa = :empresa, c.idf_cuenta_padre, NULL),
                 IIF(c.idf_empresa = :empresa, NULLIF(c.idf_cuenta_cuadratica, ''), NULL), 0
          FROM cuentas_contables c
          UNION ALL
          SELECT s.id_cuenta, m.idf_cuenta_padre, NULLIF(m.idf_cuenta_cuadratica, ''), s.paso + 1
          FROM sube s JOIN cuentas_contables m ON m.id_cuenta_contable = s.id_madre
          WHERE s.id_cuadratica IS NULL AND s.paso < 100),
      cuenta_de_linea (id_cuenta, id_cuadratica, banco) AS (
          SELECT s.id_cuenta, COALESCE(MAX(s.id_cuadratica), ''),
                 IIF(EXISTS (SELECT 1 FROM cuentas_bancarias b WHERE b.idf_empresa = :empresa
                             AND b.idf_cuenta_contable = s.id_cuenta), 1, 0)
          FROM sube s GROUP BY s.id_cuenta)
