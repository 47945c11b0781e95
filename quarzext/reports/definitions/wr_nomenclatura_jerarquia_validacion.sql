-- Every account in the chart's order with what is wrong in its place in the hierarchy,
-- a level above 1 without a parent of the company (orphan), a level that is not the one the
-- company's mask gives its number (or a number that stops inside a segment of the mask), and
-- a detail account that has accounts below it.
SELECT x.cuenta, x.nombre_de_la_cuenta, x.nivel_de_la_cuenta, x.nivel_de_la_mascara, x.cuenta_madre, x.totalizadora,
       x.subcuentas,
       CAST(TRIM(IIF(x.huerfana = 1, 'Cuenta sin cuenta madre. ', '') ||
                 IIF(x.nivel_de_la_mascara IS DISTINCT FROM x.nivel_de_la_cuenta, 'El nivel no corresponde a la máscara. ', '') ||
                 IIF(x.totalizadora = 'N' AND x.subcuentas > 0, 'Cuenta de detalle con subcuentas.', '')) AS VARCHAR(300))
           AS observacion,
       x.periodo_desde, x.periodo_hasta
FROM (SELECT c.cuenta, c.nombre AS nombre_de_la_cuenta, c.nivel AS nivel_de_la_cuenta, m.cuenta AS cuenta_madre,
             c.totalizadora,
             (SELECT COUNT(*) FROM cuentas_contables h WHERE h.idf_cuenta_padre = c.id_cuenta_contable) AS subcuentas,
             IIF(c.nivel > 1 AND m.id_cuenta_contable IS NULL, 1, 0) AS huerfana,
             -- the separators in the mask up to the number's length, when the number ends a segment
             IIF(CHAR_LENGTH(c.cuenta) > CHAR_LENGTH(e.mascara_cuenta)
                 OR SUBSTRING(e.mascara_cuenta FROM CHAR_LENGTH(c.cuenta) + 1 FOR 1) = '#', NULL,
                 1 + CHAR_LENGTH(REPLACE(SUBSTRING(e.mascara_cuenta FROM 1 FOR CHAR_LENGTH(c.cuenta)), '#', '')))
                 AS nivel_de_la_mascara,
             a.primer_periodo AS periodo_desde, a.ultimo_periodo AS periodo_hasta
      FROM cuentas_contables c
      JOIN empresas e ON e.id_empresa = c.idf_empresa
      LEFT JOIN cuentas_contables m ON m.id_cuenta_contable = c.idf_cuenta_padre AND m.idf_empresa = c.idf_empresa
      LEFT JOIN v_ultimo_ano a ON a.idf_empresa = c.idf_empresa
      WHERE c.idf_empresa = :empresa) x
ORDER BY x.cuenta
