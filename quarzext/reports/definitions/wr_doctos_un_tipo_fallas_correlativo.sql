-- The numbers missing in the sequence of one document type between two dates, per series, each
-- run of missing numbers between two that are there ("4", "7 al 8"). Only numbers of digits
-- alone can be followed; the documents whose number is empty or holds anything else are
-- counted in a last row. A voided document keeps its number.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, documento VARCHAR(40) = :documento,
               fecha_inicio DATE = :fecha_inicio, fecha_final DATE = :fecha_final)
RETURNS (serie VARCHAR(20), faltantes VARCHAR(100), desde BIGINT, hasta BIGINT, cantidad BIGINT, omitidos INTEGER)
AS
DECLARE s VARCHAR(20);
DECLARE n BIGINT;
DECLARE id VARCHAR(40);
DECLARE anterior BIGINT;
DECLARE sin_numero INTEGER;
BEGIN
  -- One pass: the documents without a number of digits alone come first in each series, and
  -- are only counted.
  sin_numero = 0;
  FOR SELECT x.s, x.n, x.id_documento_contable
      FROM (SELECT COALESCE(TRIM(d.serie), '') s,
                   IIF(TRIM(d.numero) SIMILAR TO '[0-9]{1,18}', CAST(TRIM(d.numero) AS BIGINT), NULL) n,
                   d.id_documento_contable
            FROM documentos_contables d
            WHERE d.idf_empresa = :empresa AND d.fecha BETWEEN :fecha_inicio AND :fecha_final
              AND d.idf_tipo_de_documento = :documento
            ROWS 2000000000) x
      ORDER BY x.s, x.n NULLS FIRST, x.id_documento_contable
      INTO s, n, id DO
  BEGIN
    IF (n IS NULL) THEN
      sin_numero = sin_numero + 1;
    ELSE
    BEGIN
      IF (serie IS NOT DISTINCT FROM s AND n > anterior + 1) THEN
      BEGIN
        desde = anterior + 1;
        hasta = n - 1;
        faltantes = IIF(desde = hasta, CAST(desde AS VARCHAR(20)), desde || ' al ' || hasta);
        cantidad = hasta - desde + 1;
        omitidos = 0;
        SUSPEND;
      END
      serie = s;
      anterior = n;
    END
  END
  IF (sin_numero > 0) THEN
  BEGIN
    serie = NULL; desde = NULL; hasta = NULL; cantidad = 0; omitidos = sin_numero;
    faltantes = 'Documentos con número vacío o no numérico, no revisados';
    SUSPEND;
  END
END
