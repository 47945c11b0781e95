-- Each type of the side (lado), then its documents of one party (clave, its NIT padded to 20
-- characters, 'C/F' for those without) by their key: the company, the type and the party. The
-- company and type are only checked, or the engine would also read their indexes' entries for
-- the whole company at each party.
FROM tipos_de_documento t
JOIN documentos_contables d
  ON LPAD(d.idf_empresa, 40) || LPAD(d.idf_tipo_de_documento, 40) || RPAD(COALESCE(d.nit, 'C/F'), 20)
     = LPAD(:empresa, 40) || LPAD(t.id_tipo_de_documento, 40) || :clave
 AND t.lado_cxx = :lado AND d.idf_tipo_de_documento || '' = t.id_tipo_de_documento AND d.idf_empresa || '' = :empresa
