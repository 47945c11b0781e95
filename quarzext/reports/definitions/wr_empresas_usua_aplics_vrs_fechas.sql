-- One user's documents (by their date) and applications (by theirs) per company and date;
-- with no user given, everyone's. Company by company and date by date, each next date is the
-- least of the documents' and the applications' next ones in their indexes by company and date,
-- and that date's are counted there, so that the first dates come without reading the year. A
-- company's dates stay together under it even where two companies share a name.
EXECUTE BLOCK (usuario_pedido VARCHAR(30) = :usuario, desde DATE = :fecha_inicio, hasta DATE = :fecha_final)
RETURNS (empresa VARCHAR(200), fecha DATE, documentos BIGINT, aplicaciones BIGINT, id_empresa VARCHAR(40))
AS
DECLARE siguiente DATE;
DECLARE otra DATE;
BEGIN
  usuario_pedido = NULLIF(TRIM(usuario_pedido), '');
  FOR SELECT e.nombre, e.id_empresa FROM empresas e ORDER BY e.nombre, e.id_empresa INTO empresa, id_empresa DO
  BEGIN
    fecha = desde;
    WHILE (fecha <= hasta) DO
    BEGIN
      siguiente = NULL;
      otra = NULL;
      SELECT MIN(d.fecha) FROM documentos_contables d
      WHERE d.idf_empresa = :id_empresa AND d.fecha >= :fecha AND d.fecha <= :hasta
        AND (:usuario_pedido IS NULL OR d.usuario = :usuario_pedido)
      INTO siguiente;
      SELECT MIN(a.fecha) FROM aplicaciones_de_documentos a
      WHERE a.idf_empresa = :id_empresa AND a.fecha >= :fecha AND a.fecha <= :hasta
        AND (:usuario_pedido IS NULL OR a.usuario = :usuario_pedido)
      INTO otra;
      IF (siguiente IS NULL OR otra < siguiente) THEN
        siguiente = otra;
      IF (siguiente IS NULL) THEN
        LEAVE;
      fecha = siguiente;
      SELECT COUNT(*) FROM documentos_contables d
      WHERE d.idf_empresa = :id_empresa AND d.fecha = :fecha AND (:usuario_pedido IS NULL OR d.usuario = :usuario_pedido)
      INTO documentos;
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
