-- Closing a monthly period stores every account's balance at the period's end; the next
-- closing and the reports start from these rows. A period's rows go with the period.
CREATE TABLE saldos_de_cuentas (
    idf_empresa d_llave NOT NULL REFERENCES empresas (id_empresa) ON DELETE CASCADE,
    idf_periodo_mensual d_llave NOT NULL REFERENCES periodos_mensuales (id_periodo_mensual) ON DELETE CASCADE,
    idf_cuenta_contable d_llave NOT NULL REFERENCES cuentas_contables (id_cuenta_contable),
    saldo d_monto NOT NULL,
    CONSTRAINT pk_saldos_de_cuentas PRIMARY KEY (idf_periodo_mensual, idf_cuenta_contable)
);

-- The secuencia of each new monthly period. Periods of one new year ask for their numbers
-- before any of them is stored, so the numbers cannot come from the table itself.
CREATE SEQUENCE sq_secuencia_de_periodos;
