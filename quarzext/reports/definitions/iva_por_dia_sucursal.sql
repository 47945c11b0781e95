-- The sales book of each branch consolidated per day, document type and series, with the
-- first and last numbers (by value, as iva_por_dia.sql) and how many documents each line
-- stands for; a reversal takes back its original's amounts but is no number nor count of the day.
-- A branch at a time (those without one first), and in each a calendar month of the documents'
-- dates, so that the first days come without reading the rest.
EXECUTE BLOCK (empresa VARCHAR(40) = :empresa, periodo_inicio VARCHAR(40) = :periodo_inicio,
               periodo_final VARCHAR(40) = :periodo_final, sucursal VARCHAR(40) = :sucursal)
RETURNS (sucursal_nombre VARCHAR(250), fecha DATE, tipo VARCHAR(20), serie VARCHAR(20), del_numero VARCHAR(30),
         al_numero VARCHAR(30), documentos INTEGER, bienes NUMERIC(18,2), servicios NUMERIC(18,2), combustibles NUMERIC(18,2),
         importaciones NUMERIC(18,2), exentos NUMERIC(18,2), iva NUMERIC(18,2), total NUMERIC(18,2), id_primero VARCHAR(40))
AS
DECLARE desde INTEGER;
DECLARE hasta INTEGER;
DECLARE mes DATE;
DECLARE rama VARCHAR(40);
BEGIN
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_inicio INTO desde;
  SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = :periodo_final INTO hasta;
  -- incluye: sucursales_y_meses.sql
    FOR SELECT COALESCE(b.sucursal || ' ' || b.nombre, 'Sin sucursal') AS sucursal_nombre, v.fecha, v.tipo, v.serie,
             CAST(SUBSTRING(MIN(IIF(dc.idf_documento_revertido IS NULL, LPAD(TRIM(LEADING '0' FROM v.numero), 30) || v.numero, NULL))
                            FROM 31) AS VARCHAR(30)) AS del_numero,
             CAST(SUBSTRING(MAX(IIF(dc.idf_documento_revertido IS NULL, LPAD(TRIM(LEADING '0' FROM v.numero), 30) || v.numero, NULL))
                            FROM 31) AS VARCHAR(30)) AS al_numero,
             COUNT(IIF(dc.idf_documento_revertido IS NULL, 1, NULL)) AS documentos,
             SUM(v.bienes) AS bienes, SUM(v.servicios) AS servicios, SUM(v.combustibles) AS combustibles,
             SUM(v.importaciones) AS importaciones, SUM(v.exentos) AS exentos, SUM(v.iva) AS iva, SUM(v.total) AS total,
             MIN(v.id_documento_contable) AS id_primero
      FROM v_iva_de_documentos v
      JOIN documentos_contables dc ON dc.id_documento_contable = v.id_documento_contable
      LEFT JOIN sucursales b ON b.id_sucursal = v.idf_sucursal
      WHERE v.idf_empresa = :empresa AND v.libro = 'V'
        AND v.orden BETWEEN :desde AND :hasta
        AND v.fecha BETWEEN :mes AND DATEADD(-1 DAY TO DATEADD(1 MONTH TO :mes))
        AND v.idf_sucursal IS NOT DISTINCT FROM :rama
        AND (COALESCE(CAST(:sucursal AS VARCHAR(40)), '') = '' OR v.idf_sucursal = :sucursal)
      GROUP BY b.sucursal, b.nombre, v.idf_sucursal, v.fecha, v.tipo, v.serie
      ORDER BY b.sucursal, b.nombre, v.idf_sucursal, v.fecha, v.tipo, v.serie, id_primero
      INTO sucursal_nombre, fecha, tipo, serie, del_numero, al_numero, documentos, bienes, servicios, combustibles,
           importaciones, exentos, iva, total, id_primero DO
      SUSPEND;
END
