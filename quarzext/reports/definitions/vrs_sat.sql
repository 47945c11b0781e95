-- One side's VAT book of one period against the tax authority's documents read from its file
-- (documentos_sat), matched by the party's NIT (without hyphens or blanks), the series and the
-- number; each document is in both with the same amount, in both with different amounts, only
-- in the books or only in the authority's file. A document voided on either side counts zero.
-- The authority's file gives each document's amounts in its own currency ("Moneda Original"), so
-- the books' side is compared in the document's currency too, not in quetzales. A row of the
-- file dated outside the period's month that matches no document of the period is another
-- period's, not missing from the books.
SELECT CASE WHEN s.numero IS NULL THEN 'Solo en los libros' WHEN l.numero IS NULL THEN 'Solo en la SAT'
            WHEN l.total <> s.monto OR l.iva <> s.iva THEN 'Montos diferentes' ELSE 'En ambos' END AS situacion,
       COALESCE(l.fecha, s.fecha) AS fecha, COALESCE(l.serie, s.serie) AS serie, COALESCE(l.numero, s.numero) AS numero,
       COALESCE(l.nit, s.nit) AS nit, COALESCE(l.nombre, s.nombre) AS nombre, l.total AS monto_libros,
       s.monto AS monto_sat, COALESCE(l.total, 0) - COALESCE(s.monto, 0) AS diferencia, l.iva AS iva_libros,
       s.iva AS iva_sat, l.id_documento_contable
FROM (SELECT v.fecha, v.serie, v.numero, v.nit, v.nombre, IIF(v.anulado = 'S', 0, d.valor) AS total,
             IIF(v.anulado = 'S', 0, d.iva) AS iva,
             v.id_documento_contable, UPPER(REPLACE(REPLACE(TRIM(v.nit), '-', ''), ' ', '')) AS k_nit,
             UPPER(TRIM(COALESCE(v.serie, ''))) AS k_serie, TRIM(v.numero) AS k_numero
      FROM v_iva_de_documentos v
      JOIN documentos_contables d ON d.id_documento_contable = v.id_documento_contable
      WHERE v.idf_empresa = :empresa AND v.idf_periodo_mensual = :periodo_inicio
        AND v.libro = IIF(:lado = 'P', 'C', 'V')) l
FULL JOIN (SELECT t.fecha, t.serie, t.numero, t.nit, t.nombre,
                  IIF(UPPER(TRIM(COALESCE(t.estado, ''))) IN ('SI', 'SÍ', 'S', 'ANULADO'), 0, COALESCE(t.monto, 0)) AS monto,
                  IIF(UPPER(TRIM(COALESCE(t.estado, ''))) IN ('SI', 'SÍ', 'S', 'ANULADO'), 0, COALESCE(t.iva, 0)) AS iva,
                  UPPER(REPLACE(REPLACE(TRIM(t.nit), '-', ''), ' ', '')) AS k_nit,
                  UPPER(TRIM(COALESCE(t.serie, ''))) AS k_serie, TRIM(t.numero) AS k_numero
           FROM documentos_sat t) s
  ON s.k_nit = l.k_nit AND s.k_serie = l.k_serie AND s.k_numero = l.k_numero
WHERE l.id_documento_contable IS NOT NULL OR s.fecha IS NULL
   OR EXISTS (SELECT 1 FROM periodos_mensuales pm WHERE pm.id_periodo_mensual = :periodo_inicio
              AND EXTRACT(YEAR FROM pm.mes) = EXTRACT(YEAR FROM s.fecha) AND EXTRACT(MONTH FROM pm.mes) = EXTRACT(MONTH FROM s.fecha))
ORDER BY situacion, fecha, serie, numero, nit, l.id_documento_contable
