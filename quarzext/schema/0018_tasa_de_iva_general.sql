-- The general VAT rate.
INSERT INTO tasas_de_iva (clave, tasa) VALUES ('GENERAL', 12);
