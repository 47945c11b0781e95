-- The end of the matrices of documents against accounts, each document's lines summed per
-- account of the level in a sort of narrow rows; then each document is read by its row once,
-- for all its accounts.
                        ROWS 2000000000) x ON x.id_cuenta = m.id_cuenta
                  -- a union's rows hold only its columns: the sort carries these and no more
                  UNION ALL
                  SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL FROM rdb$database WHERE 1 = 0) y
            GROUP BY y.f, y.o, y.n, y.fila, y.id_destino, y.codigo
            ORDER BY y.f, y.o, y.n, y.fila, y.id_destino
            ROWS 2000000000) s
      INTO fila, cuenta, monto DO
  BEGIN
    IF (fila IS DISTINCT FROM anterior) THEN
      SELECT d.fecha, CAST(t.nombre_corto || ' ' || COALESCE(d.numero, CAST(d.secuencia_mes_fiscal AS VARCHAR(12))) AS VARCHAR(60)),
             d.id_documento_contable
      FROM documentos_contables d
      LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
      WHERE d.RDB$DB_KEY = :fila
      INTO fecha, documento, id_documento_contable;
    anterior = fila;
    orden_de_la_cuenta = 'C' || cuenta;
    SUSPEND;
  END
END
