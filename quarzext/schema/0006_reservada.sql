-- Number kept for a migration made alongside 0007: it only describes the key sequence.
COMMENT ON SEQUENCE sq_llaves IS 'Keys made by the program (f_nueva_llave, f_nuevo_id)';
