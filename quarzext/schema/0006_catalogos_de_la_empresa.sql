-- The company catalogues of the Configuration menu hold only sound rows: document origins,
-- currencies, branches and quadratic-reconciliation accounts belong to one company, their codes
-- and names are never blank, a code is unique within its company, and a row in use cannot go.
-- The ISR brackets are keyed by regime and lower bound.

-- Quadratic-reconciliation accounts become the company's own: the generated names of the old
-- primary key and of the accounts' reference to it are looked up and dropped first.
SET TERM ^ ;
EXECUTE BLOCK AS
    DECLARE tabla VARCHAR(63);
    DECLARE restriccion VARCHAR(63);
BEGIN
    FOR SELECT TRIM(rc.rdb$relation_name), TRIM(rc.rdb$constraint_name)
        FROM rdb$relation_constraints rc
        WHERE (rc.rdb$relation_name = 'CUENTAS_CONTABLES' AND rc.rdb$constraint_type = 'FOREIGN KEY'
               AND EXISTS (SELECT 1 FROM rdb$index_segments s
                           WHERE s.rdb$index_name = rc.rdb$index_name AND s.rdb$field_name = 'IDF_CUENTA_CUADRATICA'))
           OR (rc.rdb$relation_name = 'CUENTAS_CUADRATICAS' AND rc.rdb$constraint_type = 'PRIMARY KEY')
        ORDER BY 1 -- the reference before the key it refers to
        INTO :tabla, :restriccion
    DO
        EXECUTE STATEMENT 'ALTER TABLE ' || tabla || ' DROP CONSTRAINT "' || restriccion || '"';
END^
SET TERM ; ^

ALTER TABLE cuentas_cuadraticas ADD idf_empresa d_llave NOT NULL;
ALTER TABLE cuentas_cuadraticas ADD CONSTRAINT pk_cuentas_cuadraticas PRIMARY KEY (idf_empresa, id_cuenta_cuadratica);
ALTER TABLE cuentas_cuadraticas ADD CONSTRAINT fk_cuadraticas_empresa
    FOREIGN KEY (idf_empresa) REFERENCES empresas (id_empresa) ON DELETE CASCADE;
-- The generic list repeats "6100" as a short name: only the code is unique.
ALTER TABLE cuentas_cuadraticas ADD CONSTRAINT ck_cuadraticas_textos
    CHECK (TRIM(id_cuenta_cuadratica) <> '' AND TRIM(nombre_corto) <> '' AND TRIM(nombre) <> '');
ALTER TABLE cuentas_contables ADD CONSTRAINT fk_contables_cuadratica
    FOREIGN KEY (idf_empresa, idf_cuenta_cuadratica) REFERENCES cuentas_cuadraticas (idf_empresa, id_cuenta_cuadratica);

ALTER TABLE origenes_de_documentos ADD CONSTRAINT ck_origenes_textos
    CHECK (TRIM(nombre_corto) <> '' AND TRIM(nombre) <> '');
ALTER TABLE monedas ADD CONSTRAINT ck_monedas_textos CHECK (TRIM(id_moneda) <> '' AND TRIM(descripcion) <> '');
ALTER TABLE sucursales ADD CONSTRAINT ck_sucursales_textos CHECK (TRIM(sucursal) <> '' AND TRIM(nombre) <> '');

-- A document's currency is one of its company's.
ALTER TABLE documentos_contables ADD CONSTRAINT fk_documentos_moneda
    FOREIGN KEY (idf_empresa, idf_moneda) REFERENCES monedas (idf_empresa, id_moneda);

-- ISR brackets: one per regime and lower bound, the upper bound open or above the lower one,
-- the rate a percentage.
ALTER TABLE tablas_retencion_isr ADD CONSTRAINT uq_retencion_isr UNIQUE (regimen, desde);
ALTER TABLE tablas_retencion_isr ADD CONSTRAINT ck_retencion_isr_tramo CHECK (hasta IS NULL OR hasta > desde);
UPDATE tablas_retencion_isr SET tasa = tasa * 100;
ALTER TABLE tablas_retencion_isr ALTER COLUMN tasa TO porcentaje;
ALTER TABLE tablas_retencion_isr ADD CONSTRAINT ck_retencion_isr_porcentaje CHECK (porcentaje BETWEEN 0 AND 100);

-- A bracket typed in its window gets its key here.
SET TERM ^ ;
CREATE TRIGGER tr_retencion_isr_llave FOR tablas_retencion_isr BEFORE INSERT AS
BEGIN
    IF (NEW.id_tabla_retencion_isr IS NULL) THEN
        NEW.id_tabla_retencion_isr = GEN_ID(sq_llaves, 1);
END^
SET TERM ; ^
