-- The balance a bank's own statement shows at the end of each reconciliation period, so that a
-- reconciliation can be proven: the book balance at the period's end equals the statement's
-- balance plus the deposits and less the cheques not yet reconciled by then.
CREATE TABLE saldos_segun_banco (
    idf_empresa d_llave NOT NULL REFERENCES empresas (id_empresa) ON DELETE CASCADE,
    idf_cuentabancaria d_llave NOT NULL REFERENCES cuentas_bancarias (id_cuentabancaria) ON DELETE CASCADE,
    idf_periodo_conciliacion d_llave NOT NULL,
    saldo d_monto NOT NULL,
    CONSTRAINT pk_saldos_segun_banco PRIMARY KEY (idf_cuentabancaria, idf_periodo_conciliacion),
    CONSTRAINT fk_saldos_banco_periodo FOREIGN KEY (idf_empresa, idf_periodo_conciliacion)
        REFERENCES periodos_conciliacion (idf_empresa, id_periodo_conciliacion) ON DELETE CASCADE
);
