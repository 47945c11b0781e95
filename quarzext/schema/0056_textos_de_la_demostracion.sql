-- Two texts of the demo company were stored encoded twice (UTF-8 read as Latin-1); only those
-- exact texts are set right.
UPDATE cuentas_bancarias SET nombre = 'Cuenta de depósitos en dólares' WHERE nombre = 'Cuenta de depÃ³sitos en dÃ³lares';
UPDATE documentos_contables SET form_iva_descr = 'Declaración mensual del IVA' WHERE form_iva_descr = 'DeclaraciÃ³n mensual del IVA';
