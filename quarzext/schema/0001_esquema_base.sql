-- Base schema of Quarzelo Contador: one database holds every company.
-- Keys are texts named id_<entity>; foreign keys idf_<entity>; every company-owned row carries
-- idf_empresa; flags are 'S'/'N'; amounts NUMERIC(18,2) and rates NUMERIC(18,6).

CREATE DOMAIN d_llave AS VARCHAR(40);
CREATE DOMAIN d_bandera AS CHAR(1) CHECK (VALUE IN ('S', 'N'));
CREATE DOMAIN d_monto AS NUMERIC(18,2);
CREATE DOMAIN d_tasa AS NUMERIC(18,6);
CREATE DOMAIN d_nombre AS VARCHAR(200);

-- Keys made by the program (f_nueva_llave): the next value of this sequence, as text.
CREATE SEQUENCE sq_llaves;

CREATE TABLE grupos_de_empresas (
    id_grupo_de_empresas d_llave NOT NULL PRIMARY KEY,
    nombre d_nombre NOT NULL
);

CREATE TABLE empresas (
    id_empresa d_llave NOT NULL PRIMARY KEY,
    nombre d_nombre NOT NULL,
    nombre_corto VARCHAR(60),
    nit VARCHAR(20) NOT NULL,
    direccion VARCHAR(300),
    representante_legal d_nombre,
    -- Each '#' is one digit of an account number; any other character separates two levels.
    mascara_cuenta VARCHAR(40) DEFAULT '#.#.##.##.###' NOT NULL,
    -- The currency key in this company's currency list (monedas); no foreign key, since the
    -- list itself belongs to the company and is filled after it.
    idf_moneda d_llave,
    mes_inicial_ano_fiscal SMALLINT DEFAULT 1 NOT NULL CHECK (mes_inicial_ano_fiscal BETWEEN 1 AND 12),
    periodos_por_ano SMALLINT DEFAULT 13 NOT NULL CHECK (periodos_por_ano BETWEEN 12 AND 13),
    -- 'GENERAL' (VAT general regime) or 'PEQUENO' (small taxpayer)
    regimen_iva VARCHAR(10) DEFAULT 'GENERAL' NOT NULL CHECK (regimen_iva IN ('GENERAL', 'PEQUENO')),
    codigo_pais CHAR(2) DEFAULT 'GT' NOT NULL,
    idf_grupo_de_empresas d_llave REFERENCES grupos_de_empresas (id_grupo_de_empresas),
    activa d_bandera DEFAULT 'S' NOT NULL
);

CREATE TABLE usuarios (
    -- stored lower-case; "administrador" is accepted at login as "admin" and never stored
    id_usuario VARCHAR(30) NOT NULL PRIMARY KEY CHECK (id_usuario = LOWER(id_usuario) AND id_usuario <> 'administrador'),
    -- a salted hash (Argon2id, in libsodium's string form), never the password itself
    password VARCHAR(255) NOT NULL,
    nombre d_nombre,
    activo d_bandera DEFAULT 'S' NOT NULL
);

-- A user's right code on one company ('9' unrestricted; '3', '4', '5' and others restrict).
CREATE TABLE derechos (
    idf_empresa d_llave NOT NULL REFERENCES empresas (id_empresa) ON DELETE CASCADE,
    idf_usuario VARCHAR(30) NOT NULL REFERENCES usuarios (id_usuario) ON DELETE CASCADE ON UPDATE CASCADE,
    derecho VARCHAR(2) DEFAULT '9' NOT NULL,
    PRIMARY KEY (idf_empresa, idf_usuario)
);

CREATE TABLE monedas (
    idf_empresa d_llave NOT NULL REFERENCES empresas (id_empresa) ON DELETE CASCADE,
    id_moneda d_llave NOT NULL,
    descripcion d_nombre NOT NULL,
    simbolo VARCHAR(5),
    activa d_bandera DEFAULT 'S' NOT NULL,
    PRIMARY KEY (idf_empresa, id_moneda)
);

CREATE TABLE sucursales (
    id_sucursal d_llave NOT NULL PRIMARY KEY,
    idf_empresa d_llave NOT NULL REFERENCES empresas (id_empresa) ON DELETE CASCADE,
    sucursal VARCHAR(20) NOT NULL,
    nombre d_nombre NOT NULL,
    direccion VARCHAR(300),
    -- the establishment number the tax authority gave the branch
    establecimiento_sat VARCHAR(10),
    UNIQUE (idf_empresa, sucursal)
);

CREATE TABLE periodos_anuales (
    id_periodo_anual d_llave NOT NULL PRIMARY KEY,
    idf_empresa d_llave NOT NULL REFERENCES empresas (id_empresa) ON DELETE CASCADE,
    ano SMALLINT NOT NULL,
    ano_fiscal_legal VARCHAR(4) NOT NULL,
    nombre d_nombre NOT NULL,
    nombre_corto VARCHAR(20) NOT NULL,
    -- 'FIJO' means the fixed rate tasa_retencion_isr; otherwise the ISR tables apply
    formato_retencion VARCHAR(10) DEFAULT 'TABLA' NOT NULL,
    tasa_retencion_isr d_tasa,
    UNIQUE (idf_empresa, ano)
);

CREATE TABLE periodos_mensuales (
    id_periodo_mensual d_llave NOT NULL PRIMARY KEY,
    idf_periodo_anual d_llave NOT NULL REFERENCES periodos_anuales (id_periodo_anual) ON DELETE CASCADE,
    idf_empresa d_llave NOT NULL REFERENCES empresas (id_empresa) ON DELETE CASCADE,
    -- position 1 to 13 in the fiscal year; 13 is the closing period "Cierre de <year>"
    correlativo SMALLINT NOT NULL CHECK (correlativo BETWEEN 1 AND 13),
    secuencia INTEGER NOT NULL,
    nombre_corto VARCHAR(20) NOT NULL,
    nombre d_nombre NOT NULL,
    mes DATE NOT NULL,
    periodo_abierto d_bandera DEFAULT 'N' NOT NULL,
    -- documents numbered in the period so far (the last secuencia_mes_fiscal given)
    sq_doctos_en_periodo INTEGER DEFAULT 0 NOT NULL,
    UNIQUE (idf_periodo_anual, correlativo)
);
CREATE INDEX ix_periodos_mensuales_mes ON periodos_mensuales (idf_empresa, mes);

CREATE TABLE tipos_de_cuenta (
    id_tipo_de_cuenta d_llave NOT NULL PRIMARY KEY,
    nombre d_nombre NOT NULL,
    -- 'D' debit balance (assets, costs, expenses), 'A' credit balance (liabilities, equity, income)
    naturaleza CHAR(1) NOT NULL CHECK (naturaleza IN ('D', 'A')),
    -- 'B' balance sheet, 'R' income statement, 'O' memorandum accounts
    estado_financiero CHAR(1) NOT NULL CHECK (estado_financiero IN ('B', 'R', 'O')),
    orden SMALLINT NOT NULL
);

CREATE TABLE cuentas_cuadraticas (
    id_cuenta_cuadratica VARCHAR(10) NOT NULL PRIMARY KEY,
    nombre_corto VARCHAR(10) NOT NULL,
    nombre d_nombre NOT NULL
);

CREATE TABLE cuentas_contables (
    id_cuenta_contable d_llave NOT NULL PRIMARY KEY,
    idf_empresa d_llave NOT NULL REFERENCES empresas (id_empresa) ON DELETE CASCADE,
    -- the account number written with the company's mask, e.g. 1.1.01.01.001
    cuenta VARCHAR(40) NOT NULL,
    nombre d_nombre NOT NULL,
    nivel SMALLINT NOT NULL CHECK (nivel >= 1),
    idf_cuenta_padre d_llave REFERENCES cuentas_contables (id_cuenta_contable),
    idf_tipo_de_cuenta d_llave NOT NULL REFERENCES tipos_de_cuenta (id_tipo_de_cuenta),
    -- 'S' for an account that only adds up the accounts below it (no entries of its own)
    totalizadora d_bandera DEFAULT 'N' NOT NULL,
    idf_cuenta_cuadratica VARCHAR(10) REFERENCES cuentas_cuadraticas (id_cuenta_cuadratica),
    activa d_bandera DEFAULT 'S' NOT NULL,
    UNIQUE (idf_empresa, cuenta)
);

CREATE TABLE origenes_de_documentos (
    id_origen_de_documento d_llave NOT NULL PRIMARY KEY,
    idf_empresa d_llave NOT NULL REFERENCES empresas (id_empresa) ON DELETE CASCADE,
    nombre_corto VARCHAR(20) NOT NULL,
    nombre d_nombre NOT NULL,
    -- 'S' for the origins the program itself uses
    sistema d_bandera DEFAULT 'N' NOT NULL,
    UNIQUE (idf_empresa, nombre_corto)
);

CREATE TABLE cuentas_bancarias (
    id_cuentabancaria d_llave NOT NULL PRIMARY KEY,
    idf_empresa d_llave NOT NULL REFERENCES empresas (id_empresa) ON DELETE CASCADE,
    cuentabancaria VARCHAR(30) NOT NULL,
    banco d_nombre NOT NULL,
    nombre d_nombre NOT NULL,
    idf_moneda d_llave NOT NULL,
    idf_cuenta_contable d_llave NOT NULL REFERENCES cuentas_contables (id_cuenta_contable),
    activa d_bandera DEFAULT 'S' NOT NULL,
    UNIQUE (idf_empresa, cuentabancaria),
    FOREIGN KEY (idf_empresa, idf_moneda) REFERENCES monedas (idf_empresa, id_moneda)
);

CREATE TABLE tipos_de_documento (
    id_tipo_de_documento d_llave NOT NULL PRIMARY KEY,
    idf_empresa d_llave NOT NULL REFERENCES empresas (id_empresa) ON DELETE CASCADE,
    nombre_corto VARCHAR(20) NOT NULL,
    nombre d_nombre NOT NULL,
    -- the VAT book the documents of this type go to: 'C' purchases, 'V' sales, 'N' none
    libro CHAR(1) DEFAULT 'N' NOT NULL CHECK (libro IN ('C', 'V', 'N')),
    idf_sucursal d_llave REFERENCES sucursales (id_sucursal),
    idf_cuentabancaria d_llave REFERENCES cuentas_bancarias (id_cuentabancaria),
    idf_origen_de_documento d_llave REFERENCES origenes_de_documentos (id_origen_de_documento),
    activo d_bandera DEFAULT 'S' NOT NULL,
    UNIQUE (idf_empresa, nombre_corto)
);

CREATE TABLE periodos_conciliacion (
    id_periodo_conciliacion d_llave NOT NULL PRIMARY KEY,
    idf_empresa d_llave NOT NULL REFERENCES empresas (id_empresa) ON DELETE CASCADE,
    numero INTEGER NOT NULL,
    mes_nombre VARCHAR(40) NOT NULL,
    fecha_inicio DATE NOT NULL,
    fecha_final DATE NOT NULL,
    CHECK (fecha_final >= fecha_inicio),
    UNIQUE (idf_empresa, numero)
);

CREATE TABLE documentos_contables (
    id_documento_contable d_llave NOT NULL PRIMARY KEY,
    idf_empresa d_llave NOT NULL REFERENCES empresas (id_empresa) ON DELETE CASCADE,
    idf_periodo_mensual d_llave NOT NULL REFERENCES periodos_mensuales (id_periodo_mensual),
    -- the document's number within its period
    secuencia_mes_fiscal INTEGER NOT NULL,
    idf_tipo_de_documento d_llave NOT NULL REFERENCES tipos_de_documento (id_tipo_de_documento),
    idf_sucursal d_llave REFERENCES sucursales (id_sucursal),
    idf_origen_de_documento d_llave REFERENCES origenes_de_documentos (id_origen_de_documento),
    idf_cuentabancaria d_llave REFERENCES cuentas_bancarias (id_cuentabancaria),
    idf_periodo_conciliacion d_llave REFERENCES periodos_conciliacion (id_periodo_conciliacion) ON DELETE SET NULL,
    fecha DATE NOT NULL,
    serie VARCHAR(20),
    numero VARCHAR(30),
    descripcion VARCHAR(500),
    -- the other party: tax id and name
    nit VARCHAR(20),
    nombre d_nombre,
    idf_moneda d_llave,
    tasa_de_cambio d_tasa DEFAULT 1 NOT NULL,
    -- 'A' active, 'N' voided
    estado_del_documento CHAR(1) DEFAULT 'A' NOT NULL CHECK (estado_del_documento IN ('A', 'N')),
    -- VAT split of the document's value
    forma_del_iva SMALLINT DEFAULT 0 NOT NULL,
    valor d_monto DEFAULT 0 NOT NULL,
    bienes d_monto DEFAULT 0 NOT NULL,
    servicios d_monto DEFAULT 0 NOT NULL,
    importaciones d_monto DEFAULT 0 NOT NULL,
    exportaciones d_monto DEFAULT 0 NOT NULL,
    combustibles d_monto DEFAULT 0 NOT NULL,
    otros_impuestos d_monto DEFAULT 0 NOT NULL,
    iva d_monto DEFAULT 0 NOT NULL,
    galoness NUMERIC(18,3) DEFAULT 0 NOT NULL,
    galonesr NUMERIC(18,3) DEFAULT 0 NOT NULL,
    galonesd NUMERIC(18,3) DEFAULT 0 NOT NULL,
    galoneso NUMERIC(18,3) DEFAULT 0 NOT NULL,
    idps d_tasa DEFAULT 0 NOT NULL,
    idpr d_tasa DEFAULT 0 NOT NULL,
    idpd d_tasa DEFAULT 0 NOT NULL,
    idpo d_tasa DEFAULT 0 NOT NULL,
    -- 'P' purchase/import side, 'E' export side
    importacion_o_exportacion CHAR(1) CHECK (importacion_o_exportacion IN ('P', 'E')),
    usuario VARCHAR(30),
    fecha_registro TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL
);
CREATE INDEX ix_documentos_periodo ON documentos_contables (idf_periodo_mensual, secuencia_mes_fiscal);
CREATE INDEX ix_documentos_fecha ON documentos_contables (idf_empresa, fecha);

CREATE TABLE detalles_de_documentos (
    id_detalle_de_documento d_llave NOT NULL PRIMARY KEY,
    idf_documento_contable d_llave NOT NULL REFERENCES documentos_contables (id_documento_contable) ON DELETE CASCADE,
    idf_empresa d_llave NOT NULL REFERENCES empresas (id_empresa) ON DELETE CASCADE,
    linea INTEGER NOT NULL,
    idf_cuenta_contable d_llave NOT NULL REFERENCES cuentas_contables (id_cuenta_contable),
    descripcion VARCHAR(300),
    debe d_monto DEFAULT 0 NOT NULL,
    haber d_monto DEFAULT 0 NOT NULL,
    cantidad d_monto,
    CHECK (debe >= 0 AND haber >= 0)
);

-- The monthly tax forms of a period: eight taxes, seven fields each (form_<tax>_<field>).
CREATE TABLE formularios_mensuales (
    idf_periodo_mensual d_llave NOT NULL PRIMARY KEY REFERENCES periodos_mensuales (id_periodo_mensual) ON DELETE CASCADE,
    idf_empresa d_llave NOT NULL REFERENCES empresas (id_empresa) ON DELETE CASCADE,
    idf_documento_contable d_llave REFERENCES documentos_contables (id_documento_contable) ON DELETE SET NULL,
    fecha DATE,
    version_cxx VARCHAR(20),
    form_iva_fecha DATE,
    form_iva_numero VARCHAR(30),
    form_iva_valor d_monto,
    form_iva_descr VARCHAR(200),
    form_iva_acc VARCHAR(30),
    form_iva_pass VARCHAR(30),
    form_iva_codigo VARCHAR(30),
    form_isr1_fecha DATE,
    form_isr1_numero VARCHAR(30),
    form_isr1_valor d_monto,
    form_isr1_descr VARCHAR(200),
    form_isr1_acc VARCHAR(30),
    form_isr1_pass VARCHAR(30),
    form_isr1_codigo VARCHAR(30),
    form_isr2_fecha DATE,
    form_isr2_numero VARCHAR(30),
    form_isr2_valor d_monto,
    form_isr2_descr VARCHAR(200),
    form_isr2_acc VARCHAR(30),
    form_isr2_pass VARCHAR(30),
    form_isr2_codigo VARCHAR(30),
    form_isr3_fecha DATE,
    form_isr3_numero VARCHAR(30),
    form_isr3_valor d_monto,
    form_isr3_descr VARCHAR(200),
    form_isr3_acc VARCHAR(30),
    form_isr3_pass VARCHAR(30),
    form_isr3_codigo VARCHAR(30),
    form_idp_fecha DATE,
    form_idp_numero VARCHAR(30),
    form_idp_valor d_monto,
    form_idp_descr VARCHAR(200),
    form_idp_acc VARCHAR(30),
    form_idp_pass VARCHAR(30),
    form_idp_codigo VARCHAR(30),
    form_idl_fecha DATE,
    form_idl_numero VARCHAR(30),
    form_idl_valor d_monto,
    form_idl_descr VARCHAR(200),
    form_idl_acc VARCHAR(30),
    form_idl_pass VARCHAR(30),
    form_idl_codigo VARCHAR(30),
    form_iso_fecha DATE,
    form_iso_numero VARCHAR(30),
    form_iso_valor d_monto,
    form_iso_descr VARCHAR(200),
    form_iso_acc VARCHAR(30),
    form_iso_pass VARCHAR(30),
    form_iso_codigo VARCHAR(30),
    form_igss_fecha DATE,
    form_igss_numero VARCHAR(30),
    form_igss_valor d_monto,
    form_igss_descr VARCHAR(200),
    form_igss_acc VARCHAR(30),
    form_igss_pass VARCHAR(30),
    form_igss_codigo VARCHAR(30)
);

CREATE TABLE notas (
    id_nota d_llave NOT NULL PRIMARY KEY,
    -- null for the system's own notes
    idf_empresa d_llave REFERENCES empresas (id_empresa) ON DELETE CASCADE,
    titulo d_nombre NOT NULL,
    texto BLOB SUB_TYPE TEXT
);

-- ISR withholding: for an amount between desde and hasta, cuota_fija plus tasa on the part
-- above desde.
CREATE TABLE tablas_retencion_isr (
    id_tabla_retencion_isr d_llave NOT NULL PRIMARY KEY,
    regimen VARCHAR(40) NOT NULL,
    vigente_desde DATE NOT NULL,
    desde d_monto NOT NULL,
    hasta d_monto,
    cuota_fija d_monto DEFAULT 0 NOT NULL,
    tasa d_tasa NOT NULL
);

-- The tables and views of the schema with their fields, for the SQL console and the
-- column-order script.
CREATE VIEW v_tablas (table_name, field_name, field_type, field_position) AS
SELECT LOWER(TRIM(r.rdb$relation_name)),
       LOWER(TRIM(rf.rdb$field_name)),
       CASE f.rdb$field_type
           WHEN 7 THEN IIF(f.rdb$field_scale < 0, 'NUMERIC(' || COALESCE(f.rdb$field_precision, 4) || ',' || (-f.rdb$field_scale) || ')', 'SMALLINT')
           WHEN 8 THEN IIF(f.rdb$field_scale < 0, 'NUMERIC(' || COALESCE(f.rdb$field_precision, 9) || ',' || (-f.rdb$field_scale) || ')', 'INTEGER')
           WHEN 16 THEN IIF(f.rdb$field_scale < 0, 'NUMERIC(' || COALESCE(f.rdb$field_precision, 18) || ',' || (-f.rdb$field_scale) || ')', 'BIGINT')
           WHEN 10 THEN 'FLOAT'
           WHEN 27 THEN 'DOUBLE PRECISION'
           WHEN 12 THEN 'DATE'
           WHEN 13 THEN 'TIME'
           WHEN 35 THEN 'TIMESTAMP'
           WHEN 14 THEN 'CHAR(' || COALESCE(f.rdb$character_length, f.rdb$field_length) || ')'
           WHEN 37 THEN 'VARCHAR(' || COALESCE(f.rdb$character_length, f.rdb$field_length) || ')'
           WHEN 261 THEN IIF(f.rdb$field_sub_type = 1, 'BLOB SUB_TYPE TEXT', 'BLOB')
           WHEN 23 THEN 'BOOLEAN'
           ELSE 'OTRO'
       END,
       rf.rdb$field_position + 1
FROM rdb$relations r
JOIN rdb$relation_fields rf ON rf.rdb$relation_name = r.rdb$relation_name
JOIN rdb$fields f ON f.rdb$field_name = rf.rdb$field_source
WHERE COALESCE(r.rdb$system_flag, 0) = 0;
