-- A WHERE for rows m of movimientos_del_rango.sql that leaves out the year's closing (period 13,
-- origin CIERRE).
WHERE NOT (MOD(m.orden, 100) = 13
           AND EXISTS (SELECT 1 FROM origenes_de_documentos o WHERE o.id_origen_de_documento = m.origen AND o.nombre_corto = 'CIERRE'))
