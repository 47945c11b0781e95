/*
 * Checks the menu's own routines: the walk that greys items by company, the rights routines and
 * the caption with the company's name. The first two kinds take the list of disabled items right
 * after creation, call a routine, and compare the list again, so items that start out disabled do
 * not blur the result. Routines are called both directly and through trigger_event by name, and
 * both ways must have the same effect.
 */
#include "menus/m_zudevirare_frame.h"
#include "menus/m_zudevirare_reporte.h"
#include "menus/m_zudevirare_sheet.h"
#include "menus_de_prueba.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Any name other than the two tested gives the plain frame menu, so a misspelt class in a caller's
// list would quietly test the frame again.
std::unique_ptr<m_zudevirare_frame> menu_de(const QString& clase)
{
    if (clase == u"m_zudevirare_sheet")
        return std::make_unique<m_zudevirare_sheet>();
    if (clase == u"m_zudevirare_reporte")
        return std::make_unique<m_zudevirare_reporte>();
    return std::make_unique<m_zudevirare_frame>();
}

} // namespace

TEST(RutinasDelMenu, TheCompanyWalkGreysTheCompanyItemsAtEveryDepth)
{
    m_zudevirare_frame menu;
    // Must be read before the first call: it is the baseline for the comparisons below.
    const QStringList al_crear = inhabilitadas(menu);
    EXPECT_EQ(menu.of_habilitar_por_empresa(&menu, false), 1);
    EXPECT_EQ(menos(inhabilitadas(menu), al_crear), k_con_empresa)
        << "Empresa=S items at every depth, the Gráficas head, the nested Reportes > Monitoreo > Empresa actual and Ayuda";
    // Called by name, as the frame and other libraries reach the menu.
    menu.trigger_event(QStringLiteral("of_habilitar_por_empresa"), {rt::Value(static_cast<rt::Object*>(&menu)), true});
    // Switching on does not simply undo switching off. The items in k_hasta_la_primera_empresa are
    // disabled at creation and become enabled here, so the result is shorter than the baseline.
    EXPECT_EQ(inhabilitadas(menu), menos(al_crear, k_hasta_la_primera_empresa))
        << "the sheet commands and the arrangements stay as created";

    // Started at one container, the walk stays inside it.
    menu.of_habilitar_por_empresa(menu.item(QStringLiteral("m_definición")), false);
    // The previous call left the company items enabled, so these six can only come from the walk
    // that began at m_definición.
    EXPECT_EQ(menos(inhabilitadas(menu), al_crear),
              (QStringList{"m_clientesyproveedores", "m_sucursalesenfuturasversiones", "m_nomenclatura", "m_cuentasbancarias",
                           "m_documentosquemanejalaempresa", "m_períodoscontables"}));
}

TEST(RutinasDelMenu, EachRightsRoutineSwitchesItsItemsInEveryMenu)
{
    // The items must stand in the order in which inhabilitadas reports them, because QStringList
    // equality is sensitive to order.
    struct Caso {
        const char* rutina;
        std::function<void(m_zudevirare_frame&, bool)> llamar;
        QStringList items;
    };
    // A plain member pointer drops whatever the routine returns. The lambdas are there for the
    // routines whose result of 1 is checked as well.
    const Caso casos[] = {
        {"of_habilitar_derechos", &m_zudevirare_frame::of_habilitar_derechos, {"m_asignacióndederechos"}},
        {"of_habilitar_usuarios", &m_zudevirare_frame::of_habilitar_usuarios, {"m_usuarios"}},
        {"of_habilitar_empresas", &m_zudevirare_frame::of_habilitar_empresas, {"m_crearyredefinirempresas"}},
        {"of_habilitar_eliminar_empresa", &m_zudevirare_frame::of_habilitar_eliminar_empresa,
         {"m_eliminarunatotalmenteunaempresa"}},
        {"of_habilitar_sql", [](m_zudevirare_frame& m, bool f) { EXPECT_EQ(m.of_habilitar_sql(f), 1); }, {"m_soporte", "m_sql"}},
        {"of_habilitar_administracion",
         [](m_zudevirare_frame& m, bool f) { EXPECT_EQ(m.of_habilitar_administracion(f), 1); },
         {"m_backupexterno", "m_sacarbackupexterno", "m_restaurarbackupexternocreararchivodebasededatos", "m_nomenclatura",
          "m_monitoreodeladministrador"}},
        {"of_habilitar_cambiar_detalles", &m_zudevirare_frame::of_habilitar_cambiar_detalles, {"m_cambiardetalles"}},
        {"of_habilitar_formularios", &m_zudevirare_frame::of_habilitar_formularios, {"m_formularios"}},
        {"of_habilitar_exportar_y_vaciar", &m_zudevirare_frame::of_habilitar_exportar_y_vaciar,
         {"m_exportarlosdatosdeunaempresa", "m_vaciadototaldelosdatos"}},
        {"of_habilitar_toda_la_base", &m_zudevirare_frame::of_habilitar_toda_la_base,
         {"m_importarlosdatosdeunaempresa", "m_vaciadototaldelosdatos"}},
        {"of_habilitar_configuracion",
         [](m_zudevirare_frame& m, bool f) { EXPECT_EQ(m.of_habilitar_configuracion(f), 1); },
         {"m_monedas", "m_cuentascontablesdeadministracióntributaria", "m_crearyredefinirempresas",
          "m_sucursalesenfuturasversiones", "m_nomenclatura", "m_cuentasbancarias", "m_documentosquemanejalaempresa",
          "m_períodoscontables"}},
    };
    for (const char* clase : {"m_zudevirare_frame", "m_zudevirare_sheet", "m_zudevirare_reporte"}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(clase) + " " + c.rutina);
            // Each case needs a new menu because it ends with its items disabled and some items
            // belong to two routines. On a shared menu, m_vaciadototaldelosdatos would already be
            // in the baseline after of_habilitar_exportar_y_vaciar, and the difference for
            // of_habilitar_toda_la_base would lack it.
            std::unique_ptr<m_zudevirare_frame> menu = menu_de(QString::fromLatin1(clase));
            const QStringList al_crear = inhabilitadas(*menu);
            c.llamar(*menu, false);
            // Equality catches both an item that was missed and one switched by mistake.
            EXPECT_EQ(menos(inhabilitadas(*menu), al_crear), c.items);
            c.llamar(*menu, true);
            EXPECT_EQ(inhabilitadas(*menu), al_crear);
            // The same routine by name.
            menu->trigger_event(QString::fromLatin1(c.rutina), {false});
            // The call with true restored the baseline, so this difference is the work of the
            // event alone.
            EXPECT_EQ(menos(inhabilitadas(*menu), al_crear), c.items);
        }
    }
}

TEST(RutinasDelMenu, TheCurrentCompanyCaption)
{
    // The name goes between apostrophes as it is, even when empty, which leaves just the pair ''.
    const struct {
        QString nombre;
        QString titulo;
    } casos[] = {
        {QStringLiteral("Comercializadora La Demostración, S.A."),
         QStringLiteral("Listados y estadísticas de 'Comercializadora La Demostración, S.A.'")},
        {QStringLiteral("(Sin empresa)"), QStringLiteral("Listados y estadísticas de '(Sin empresa)'")},
        {QString(), QStringLiteral("Listados y estadísticas de ''")},
    };
    m_zudevirare_frame menu;
    rt::MenuItem* actual = menu.find(QStringLiteral("m_empresaactual"));
    ASSERT_NE(actual, nullptr);
    // As created, the caption has no apostrophes; they appear with the first call.
    EXPECT_EQ(actual->text(), QStringLiteral("Listados y estadísticas de Empresa actual"));
    // All names run on the same menu, which shows that each call rewrites the whole caption and
    // does not build on the previous name.
    for (const auto& c : casos) {
        EXPECT_EQ(menu.of_titulo_empresa_actual(c.nombre), 1);
        EXPECT_EQ(actual->text(), c.titulo);
    }
    menu.trigger_event(QStringLiteral("of_titulo_empresa_actual"), {QStringLiteral("Otra")});
    EXPECT_EQ(actual->text(), QStringLiteral("Listados y estadísticas de 'Otra'"));
}
