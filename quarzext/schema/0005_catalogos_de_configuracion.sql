-- Catalogues of the Configuration menu: the tax authority's single chart of accounts (PUC),
-- customers and suppliers, fixed-asset groups and fixed assets.

-- The tax authority's chart, one for every company: the code is the authority's own.
CREATE TABLE cuentas_puc (
    id_cuenta_puc VARCHAR(20) NOT NULL PRIMARY KEY,
    nombre d_nombre NOT NULL,
    idf_tipo_de_cuenta d_llave REFERENCES tipos_de_cuenta (id_tipo_de_cuenta),
    activa d_bandera DEFAULT 'S' NOT NULL
);

CREATE TABLE clientes_y_proveedores (
    id_cliente_proveedor d_llave NOT NULL PRIMARY KEY,
    idf_empresa d_llave NOT NULL REFERENCES empresas (id_empresa) ON DELETE CASCADE,
    -- a NIT of blanks only would hide the party in the VAT books
    nit VARCHAR(20) NOT NULL CHECK (CHAR_LENGTH(TRIM(nit)) > 0),
    nombre d_nombre NOT NULL,
    direccion VARCHAR(300),
    -- 'C' customer, 'P' supplier, 'A' both
    tipo CHAR(1) DEFAULT 'C' NOT NULL CHECK (tipo IN ('C', 'P', 'A')),
    activo d_bandera DEFAULT 'S' NOT NULL,
    UNIQUE (idf_empresa, nit)
);

CREATE TABLE grupos_de_activos_fijos (
    id_grupo_de_activos_fijos d_llave NOT NULL PRIMARY KEY,
    idf_empresa d_llave NOT NULL REFERENCES empresas (id_empresa) ON DELETE CASCADE,
    nombre_corto VARCHAR(20) NOT NULL,
    nombre d_nombre NOT NULL,
    -- yearly straight-line depreciation, in percent of the cost
    porcentaje_de_depreciacion d_tasa DEFAULT 0 NOT NULL CHECK (porcentaje_de_depreciacion BETWEEN 0 AND 100),
    UNIQUE (idf_empresa, nombre_corto)
);

-- A group with assets cannot be deleted: the asset's group is not cascaded.
CREATE TABLE activos_fijos (
    id_activo_fijo d_llave NOT NULL PRIMARY KEY,
    idf_empresa d_llave NOT NULL REFERENCES empresas (id_empresa) ON DELETE CASCADE,
    idf_grupo_de_activos_fijos d_llave NOT NULL REFERENCES grupos_de_activos_fijos (id_grupo_de_activos_fijos),
    codigo VARCHAR(20) NOT NULL,
    descripcion d_nombre NOT NULL,
    fecha_de_adquisicion DATE NOT NULL,
    valor_de_adquisicion d_monto NOT NULL CHECK (valor_de_adquisicion >= 0),
    valor_residual d_monto DEFAULT 0 NOT NULL CHECK (valor_residual >= 0),
    activo d_bandera DEFAULT 'S' NOT NULL,
    UNIQUE (idf_empresa, codigo)
);
