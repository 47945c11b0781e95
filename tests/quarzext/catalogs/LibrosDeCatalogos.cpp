#include "LibrosDeCatalogos.h"

#include "core/Application.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "sheets/w_catalogo_base.h"
#include "support/celdas.h"

void LibrosDeCatalogos::SetUp()
{
    LibrosConOtraEmpresa::SetUp();
    if (HasFatalFailure())
        return;
    for (const auto& [empresa, sufijo] : {std::pair{demo, QStringLiteral("D")}, std::pair{otra, QStringLiteral("O")}}) {
        const QString grupo = QStringLiteral("GA") + sufijo;
        const struct {
            const char* sql;
            rt::Args args;
        } filas[] = {
            {"INSERT INTO clientes_y_proveedores (id_cliente_proveedor, idf_empresa, nit, nombre, tipo) "
             "VALUES (?, ?, '1111111-1', 'Cliente de prueba', 'C')",
             {QStringLiteral("CP1") + sufijo, empresa}},
            {"INSERT INTO clientes_y_proveedores (id_cliente_proveedor, idf_empresa, nit, nombre, tipo) "
             "VALUES (?, ?, '2222222-2', 'Proveedor de prueba', 'P')",
             {QStringLiteral("CP2") + sufijo, empresa}},
            {"INSERT INTO grupos_de_activos_fijos (id_grupo_de_activos_fijos, idf_empresa, nombre_corto, nombre, "
             "porcentaje_de_depreciacion) VALUES (?, ?, 'VEH', 'Vehículos', 20)",
             {grupo, empresa}},
            {"INSERT INTO activos_fijos (id_activo_fijo, idf_empresa, idf_grupo_de_activos_fijos, codigo, descripcion, "
             "fecha_de_adquisicion, valor_de_adquisicion) VALUES (?, ?, ?, 'V-01', 'Pick-up', '2024-03-01', 185000)",
             {QStringLiteral("AF") + sufijo, empresa, grupo}},
        };
        for (const auto& f : filas)
            ASSERT_EQ(tr().execute(QString::fromUtf8(f.sql), f.args), 0) << f.sql << tr().sql_err_text().toStdString();
    }
    for (const char* sql : {"INSERT INTO cuentas_puc (id_cuenta_puc, nombre, idf_tipo_de_cuenta) VALUES ('1101', 'Caja', '0004')",
                            "INSERT INTO cuentas_puc (id_cuenta_puc, nombre, idf_tipo_de_cuenta) VALUES ('1102', 'Bancos', '0004')"})
        ASSERT_EQ(tr().execute(QString::fromUtf8(sql)), 0) << tr().sql_err_text().toStdString();
    ASSERT_EQ(tr().commit(), 0);
    qz::gs_usuario = QStringLiteral("admin");
    qz::gs_empresa = demo;
}

void LibrosDeCatalogos::TearDown() { rt::Application::process_posted(); }

w_catalogo_base* LibrosDeCatalogos::abrir(const QString& clase)
{
    return dynamic_cast<w_catalogo_base*>(rt::Window::open(clase));
}

bool LibrosDeCatalogos::escribir(rt::DataWindow& dw, int fila, const QString& columna, const QString& dato)
{
    return escribir_en_celda(dw, fila, columna, dato);
}

int LibrosDeCatalogos::fila_de(const rt::DataWindow& dw, const QString& columna, const QString& valor)
{
    return fila_con(dw, columna, valor);
}
