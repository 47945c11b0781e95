-- One user's documents (by their date) and applications (by theirs) per company and date;
-- with no user given, everyone's. Company by company and date by date, each next date is the
-- least of the documents' and the applications' next ones in their indexes by company and date,
-- and that date's are counted there, so that the first dates come without reading the year. A
-- side's next date is looked up again only once it is shown, and never once that side has no
-- more, so that a user with no applications after some date does not have the rest of them read
-- at every date of the other side. A company's dates stay together under it even where two
-- companies share a name.
EXECUTE BLOCK (usuario_pedido VARCHAR(30) = :usuario, desde DATE = :fecha_inicio, hasta DATE = :fecha_final)
RETURNS (empresa VARCHAR(200), fecha DATE, documentos BIGINT, aplicaciones BIGINT, id_empresa VARCHAR(40))
AS
DECLARE de_documentos DATE;
DECLARE de_aplicaciones DATE;
DECLARE sin_documentos BOOLEAN;
DECLARE sin_aplicaciones BOOLEAN;
BEGIN
  usuario_pedido = NULLIF(TRIM(usuario_pedido), '');
  FOR SELECT e.nombre, e.id_empresa FROM empresas e ORDER BY e.nombre, e.id_empresa INTO empresa, id_empresa DO
  BEGIN
    fecha = desde;
    de_documentos = NULL;
    de_aplicaciones = NULL;
    sin_documentos = FALSE;
    sin_aplicaciones = FALSE;
    WHILE (fecha <= hasta) DO
    BEGIN
      IF (NOT sin_documentos AND (de_documentos IS NULL OR de_documentos < fecha)) THEN
      BEGIN
        de_documentos = NULL;
        SELECT MIN(d.fecha) FROM documentos_contables d
        WHERE d.idf_empresa = :id_empresa AND d.fecha >= :fecha AND d.fecha <= :hasta
          AND (:usuario_pedido IS NULL OR d.usuario = :usuario_pedido)
        INTO de_documentos;
        sin_documentos = de_documentos IS NULL;
      END
      IF (NOT sin_aplicaciones AND (de_aplicaciones IS NULL OR de_aplicaciones < fecha)) THEN
      BEGIN
        de_aplicaciones = NULL;
        SELECT MIN(a.fecha) FROM aplicaciones_de_documentos a
        WHERE a.idf_empresa = :id_empresa AND a.fecha >= :fecha AND a.fecha <= :hasta
          AND (:usuario_pedido IS NULL OR a.usuario = :usuario_pedido)
        INTO de_aplicaciones;
        sin_aplicaciones = de_aplicaciones IS NULL;
      END
      IF (sin_documentos AND sin_aplicaciones) THEN
        LEAVE;
      IF (sin_aplicaciones OR (NOT sin_documentos AND de_documentos < de_aplicaciones)) THEN
        fecha = de_documentos;
      ELSE
        fecha = de_aplicaciones;
      documentos = 0;
      IF (de_documentos = fecha) THEN
        SELECT COUNT(*) FROM documentos_contables d
        WHERE d.idf_empresa = :id_empresa AND d.fecha = :fecha AND (:usuario_pedido IS NULL OR d.usuario = :usuario_pedido)
        INTO documentos;
      aplicaciones = 0;
      IF (de_aplicaciones = fecha) THEN
        SELECT COUNT(*) FROM aplicaciones_de_documentos a
        WHERE a.idf_empresa = :id_empresa AND a.fecha = :fecha AND (:usuario_pedido IS NULL OR a.usuario = :usuario_pedido)
        INTO aplicaciones;
      SUSPEND;
      IF (fecha >= hasta) THEN
        LEAVE;
      fecha = fecha + 1;
    END
  END
END
