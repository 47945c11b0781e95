-- The end of the matrices of documents against accounts, each document's lines summed per
-- account of the level in a sort of narrow rows, then read by their keys.
                        ROWS 2000000000) x ON x.id_cuenta = m.id_cuenta
                  -- a union's rows hold only its columns: the sort carries these and no more
                  UNION ALL
                  SELECT NULL, NULL, NULL, NULL, NULL, NULL FROM rdb$database WHERE 1 = 0) y
            GROUP BY y.f, y.o, y.n, y.fila, y.id_destino
            ORDER BY y.f, y.o, y.n, y.fila, y.id_destino
            ROWS 2000000000) s
      LEFT JOIN documentos_contables d ON d.RDB$DB_KEY = s.fila
      LEFT JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento
      LEFT JOIN cuentas_contables c ON c.id_cuenta_contable = CAST(s.id_destino AS VARCHAR(40))
      INTO fecha, documento, id_documento_contable, cuenta, orden_de_la_cuenta, monto DO
    SUSPEND;
END
