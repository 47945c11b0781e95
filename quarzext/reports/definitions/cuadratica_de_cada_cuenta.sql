-- Each account's own quadratic account or that of the nearest account above it, however deep,
-- as the CTEs "sube" and "cuadratica" (id_cuenta, id_cuadratica) of the company in "empresa".
WITH RECURSIVE sube (id_cuenta, id_madre, id_cuadratica, paso) AS (
          SELECT c.id_cuenta_contable, c.idf_cuenta_padre, NULLIF(c.idf_cuenta_cuadratica, ''), 0
          FROM cuentas_contables c WHERE c.idf_empresa = :empresa
          UNION ALL
          SELECT s.id_cuenta, m.idf_cuenta_padre, NULLIF(m.idf_cuenta_cuadratica, ''), s.paso + 1
          FROM sube s JOIN cuentas_contables m ON m.id_cuenta_contable = s.id_madre
          WHERE s.id_cuadratica IS NULL AND s.paso < 100),
      cuadratica (id_cuenta, id_cuadratica) AS (
          SELECT id_cuenta, MAX(id_cuadratica) FROM sube GROUP BY id_cuenta)
