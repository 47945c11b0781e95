-- What the active credits applied to each charge, kept on the charge, so that the open charges
-- at a date are read without reading their applications:
--   aplicado_activo_cxx            the sum of valor_base of the applications that count;
--   sobreaplicaciones_activas_cxx  how many of them were confirmed as over-applications;
--   ultima_aplicacion_activa_cxx   a date no earlier than any of theirs. It is only raised, so
--                                  after a removal it may lie later than the latest one: that
--                                  only sends the charge to the slower reading below.
-- An application counts (cuenta_en_saldo 'S') while its credit is active. The flag lives on the
-- application so that taking one away (even with its credit, by cascade) takes away exactly
-- what it had added.
ALTER TABLE aplicaciones_de_documentos ADD cuenta_en_saldo d_bandera;
ALTER TABLE documentos_contables
    ADD aplicado_activo_cxx d_monto DEFAULT 0,
    ADD sobreaplicaciones_activas_cxx INTEGER DEFAULT 0,
    ADD ultima_aplicacion_activa_cxx DATE;
