-- A condition of lineas_del_rango.sql that leaves out the year's closing (period 13, origin CIERRE).
  AND NOT (pm.correlativo = 13
           AND EXISTS (SELECT 1 FROM origenes_de_documentos o
                       WHERE o.id_origen_de_documento = d.idf_origen_de_documento AND o.nombre_corto = 'CIERRE'))
