-- The system's own catalogues: account types and the ISR withholding table.

INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, naturaleza, estado_financiero, orden) VALUES ('ACTIVO', 'Activo', 'D', 'B', 1);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, naturaleza, estado_financiero, orden) VALUES ('PASIVO', 'Pasivo', 'A', 'B', 2);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, naturaleza, estado_financiero, orden) VALUES ('CAPITAL', 'Capital', 'A', 'B', 3);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, naturaleza, estado_financiero, orden) VALUES ('INGRESO', 'Ingresos', 'A', 'R', 4);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, naturaleza, estado_financiero, orden) VALUES ('COSTO', 'Costos', 'D', 'R', 5);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, naturaleza, estado_financiero, orden) VALUES ('GASTO', 'Gastos', 'D', 'R', 6);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, naturaleza, estado_financiero, orden) VALUES ('ORDEN_D', 'Cuentas de orden deudoras', 'D', 'O', 7);
INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, naturaleza, estado_financiero, orden) VALUES ('ORDEN_A', 'Cuentas de orden acreedoras', 'A', 'O', 8);

-- Optional simplified regime on income from business activities (monthly): 5 % up to
-- Q 30,000.00 and Q 1,500.00 plus 7 % on the excess.
INSERT INTO tablas_retencion_isr (id_tabla_retencion_isr, regimen, vigente_desde, desde, hasta, cuota_fija, tasa)
VALUES ('ISR-OS-1', 'Opcional simplificado sobre ingresos', '2013-01-01', 0.01, 30000.00, 0, 0.05);
INSERT INTO tablas_retencion_isr (id_tabla_retencion_isr, regimen, vigente_desde, desde, hasta, cuota_fija, tasa)
VALUES ('ISR-OS-2', 'Opcional simplificado sobre ingresos', '2013-01-01', 30000.00, NULL, 1500.00, 0.07);
-- Employment income (annual taxable income): 5 % up to Q 300,000.00 and Q 15,000.00 plus
-- 7 % on the excess.
INSERT INTO tablas_retencion_isr (id_tabla_retencion_isr, regimen, vigente_desde, desde, hasta, cuota_fija, tasa)
VALUES ('ISR-RT-1', 'Rentas del trabajo', '2013-01-01', 0.01, 300000.00, 0, 0.05);
INSERT INTO tablas_retencion_isr (id_tabla_retencion_isr, regimen, vigente_desde, desde, hasta, cuota_fija, tasa)
VALUES ('ISR-RT-2', 'Rentas del trabajo', '2013-01-01', 300000.00, NULL, 15000.00, 0.07);
