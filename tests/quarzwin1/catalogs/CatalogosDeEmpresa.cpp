/*
 * Prepares two companies for tests of the catalogue windows and gives the helpers that drive those
 * windows and read back results. Each test begins with the demo company open and both company ids
 * committed. Work goes through the fixture's connection while counts use another, so a test sees
 * what a save really committed. Teardown closes what a test left open before it clears the
 * company.
 */
#include "CatalogosDeEmpresa.h"

#include "app/globals.h"
#include "core/Application.h"
#include "db/Transaction.h"
#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"
#include "dw/DwProperties.h"
#include "dw/DwRowsContext.h"
#include "dw/view/DataWindow.h"
#include "sheets/w_catalogo_base.h"
#include "support/celdas.h"
#include "support/quarzext/otra_empresa.h"
#include "win/Keyboard.h"

void CatalogosDeEmpresa::SetUp()
{
    ASSERT_EQ(tr().select_into(QStringLiteral("SELECT id_empresa FROM empresas"), {}, {demo}), 0);
    otra = otra_empresa(tr(), 4);
    ASSERT_FALSE(otra.isEmpty());
    // The commit lets the separate connection of contar see the second company.
    ASSERT_EQ(tr().commit(), 0);
    qz::gs_usuario = QStringLiteral("admin");
    qz::gs_empresa = demo;
}

void CatalogosDeEmpresa::TearDown()
{
    rt::Keyboard::release_all();
    for (rt::Window* w : rt::Application::instance().open_windows()) {
        // Pending changes are dropped first, because a catalogue asks at close whether to save
        // them and no answer is waiting here.
        if (auto* c = dynamic_cast<w_catalogo_base*>(w))
            c->dw_1()->reset_update();
        w->close();
    }
    rt::Application::process_posted();
    qz::gs_empresa.clear();
}

std::int64_t CatalogosDeEmpresa::contar(const QString& sql, const rt::Args& args)
{
    auto otra_conexion = conexion.database().connect();
    std::int64_t n = -1;
    if (!otra_conexion)
        return n;
    EXPECT_EQ(otra_conexion->select_into(sql, args, {n}), 0) << sql.toStdString() << ": " << otra_conexion->sql_err_text().toStdString();
    return n;
}

void CatalogosDeEmpresa::ejecutar(const QString& sql, const rt::Args& args)
{
    ASSERT_EQ(tr().execute(sql, args), 0) << sql.toStdString() << ": " << tr().sql_err_text().toStdString();
    ASSERT_EQ(tr().commit(), 0);
}

w_catalogo_base* CatalogosDeEmpresa::abrir(const QString& clase)
{
    // nullptr means either that the window did not open or that its class is no catalogue.
    return dynamic_cast<w_catalogo_base*>(rt::Window::open(clase));
}

bool CatalogosDeEmpresa::escribir(rt::DataWindow& dw, int fila, const QString& columna, const QString& dato)
{
    return escribir_en_celda(dw, fila, columna, dato);
}

int CatalogosDeEmpresa::fila_de(const rt::DataWindow& dw, const QString& columna, const QString& valor)
{
    return fila_con(dw, columna, valor);
}

QString CatalogosDeEmpresa::fondo(const rt::DataWindow& dw, const QString& columna, int fila)
{
    const rt::DwObject* objeto = dw.definition().object(columna);
    // "!" marks a column the definition lacks, so it cannot be mistaken for an empty mode.
    if (!objeto)
        return QStringLiteral("!");
    return rt::DwProperties::value_at(dw.definition(), *objeto, QStringLiteral("background.mode"), *dw.data().context(), fila);
}
