-- Every company's documents, voided ones included, counted per fiscal year. Each period of each
-- company counts its documents through the index on both, reading them in the order they are
-- stored, and the periods of one company and year, which come one after another, are added up
-- here, so that neither every document nor their groups are sorted.
EXECUTE BLOCK
RETURNS (empresa VARCHAR(200), ano INTEGER, documentos BIGINT, anulados BIGINT, id_empresa VARCHAR(40))
AS
DECLARE nombre VARCHAR(200);
DECLARE de_la_empresa VARCHAR(40);
DECLARE del_ano INTEGER;
DECLARE periodo VARCHAR(40);
DECLARE del_periodo BIGINT;
DECLARE anulados_del_periodo BIGINT;
BEGIN
  documentos = 0;
  anulados = 0;
  FOR SELECT e.nombre, pa.ano, e.id_empresa, pm.id_periodo_mensual
      FROM empresas e
      JOIN periodos_anuales pa ON pa.idf_empresa = e.id_empresa
      JOIN periodos_mensuales pm ON pm.idf_periodo_anual = pa.id_periodo_anual
      ORDER BY e.nombre, pa.ano, e.id_empresa
      INTO nombre, del_ano, de_la_empresa, periodo DO
  BEGIN
    IF (de_la_empresa IS DISTINCT FROM id_empresa OR del_ano IS DISTINCT FROM ano) THEN
    BEGIN
      IF (documentos > 0) THEN
        SUSPEND;
      empresa = nombre;
      ano = del_ano;
      id_empresa = de_la_empresa;
      documentos = 0;
      anulados = 0;
    END
    SELECT COUNT(*), COALESCE(SUM(IIF(d.estado_del_documento = 'N', 1, 0)), 0) FROM documentos_contables d
    WHERE d.idf_periodo_mensual = :periodo AND d.idf_empresa = :de_la_empresa
    INTO del_periodo, anulados_del_periodo;
    documentos = documentos + del_periodo;
    anulados = anulados + anulados_del_periodo;
  END
  IF (documentos > 0) THEN
    SUSPEND;
END
