#include "SampleMenus.h"

#include "menu/Menu.h"
#include "menu/MenuState.h"
#include "menu/MenuTag.h"

#include <gtest/gtest.h>

using rt::Menu;
using rt::MenuItem;
using rt::MenuState;

TEST(MenuState, CompanyWalkReadsEachTagWhateverItsCaseAndParts)
{
    struct Case {
        const char* tag;
        bool start_enabled;
        bool with_company;    // enabled after the walk with a company open
        bool without_company; // and with none
    };
    const Case cases[] = {
        {"Empresa=S", false, true, false},
        {"EMPRESA=S;SMPREFIJO=Reportes", true, true, false},
        {"empresa=s;;SMPREFIJO=Gráficas;", true, true, false}, // odd case, empty parts
        {";SMPREFIJO=Reportes;Empresa=S;;", true, true, false},
        {"XEMPRESA=SI", true, true, false}, // the text anywhere counts
        {"Empresa=N", true, false, true},
        {"Empresa=S;EMPRESA=N", true, false, true}, // the second test has the last word
        {"SMPREFIJO=Reportes", false, false, false}, // no company key: left alone
        {"SMPREFIJO=Reportes", true, true, true},
        {"", false, false, false},
        {"Empresa = S", true, true, true}, // blanks inside the key are not the key
    };
    for (const Case& c : cases) {
        Menu menu("m_prueba");
        MenuItem* container = menu.create_item("m_contenedor");
        MenuItem* inner = container->create_item("m_interior");
        MenuItem* item = inner->create_item("m_opcion");
        item->set_tag(QString::fromUtf8(c.tag));
        item->set_enabled(c.start_enabled);
        MenuState::apply_company_state(menu, true);
        EXPECT_EQ(item->enabled(), c.with_company) << c.tag;
        item->set_enabled(c.start_enabled);
        MenuState::apply_company_state(menu, false);
        EXPECT_EQ(item->enabled(), c.without_company) << c.tag;
    }
}

TEST(MenuState, CompanyWalkReachesEveryDepthAndLeavesItsStartAlone)
{
    muestra::register_classes();
    auto menu = Menu::create("m_muestra_marco");
    ASSERT_TRUE(menu);
    const char* company_items[] = {"m_ingresodedocumentos", "m_formularios", "m_cierreanual", "m_gráficas",
                                   "m_gráficadesaldos", "m_iva", "m_ivacomprasversionampliada",
                                   "m_ivaventasversionampliada", "m_empresaactual", "m_estadísticadedocumentos"};
    MenuState::apply_company_state(*menu, false);
    for (const char* name : company_items)
        EXPECT_FALSE(menu->find(name)->enabled()) << name;
    // Items without the key keep their state, and the walk goes on inside them.
    EXPECT_TRUE(menu->find("m_exit")->enabled());
    EXPECT_TRUE(menu->find("m_resultados")->enabled());
    EXPECT_FALSE(menu->find("m_close")->enabled());

    MenuState::apply_company_state(*menu, true);
    for (const char* name : company_items)
        EXPECT_TRUE(menu->find(name)->enabled()) << name;

    // A walk started at a container sets only what is below it.
    MenuItem* graphs = menu->item("m_gráficas");
    MenuState::apply_company_state(*graphs, false);
    EXPECT_TRUE(graphs->enabled());
    EXPECT_FALSE(graphs->item("m_gráficadesaldos")->enabled());
    EXPECT_TRUE(menu->find("m_ingresodedocumentos")->enabled());
}

TEST(MenuState, RightsSwitchTheItemsThatNameTheRoutine)
{
    muestra::register_classes();
    auto menu = Menu::create("m_muestra_marco");
    ASSERT_TRUE(menu);
    EXPECT_EQ(MenuState::apply_rights(*menu, "OF_HABILITAR_ADMINISTRACION", false), 1);
    EXPECT_FALSE(menu->find("m_monitoreodeladministrador")->enabled());
    // The items inside keep their flag; the disabled container keeps them out of reach.
    MenuItem* stats = menu->find("m_estadísticadedocumentos");
    EXPECT_TRUE(stats->enabled());
    EXPECT_FALSE(stats->is_reachable());
    EXPECT_EQ(MenuState::apply_rights(*menu, "of_nada", false), 0);
}

TEST(MenuState, TagValues)
{
    using rt::MenuTag;
    EXPECT_EQ(MenuTag::value("Empresa=S;SMPREFIJO=Reportes", "smprefijo"), "Reportes");
    EXPECT_EQ(MenuTag::value(";; SMPREFIJO=Configuración ;SMVISIBLE=N;", "SMPREFIJO"), "Configuración");
    EXPECT_EQ(MenuTag::value("SMPREFIJO=Soporte;SMVISIBLE=N", "SMVISIBLE"), "N");
    EXPECT_TRUE(MenuTag::value("Empresa=S", "SMPREFIJO").isNull());
    EXPECT_TRUE(MenuTag::value("", "SMPREFIJO").isNull());
    EXPECT_EQ(MenuTag::value("SMPREFIJO=", "SMPREFIJO"), "");
}
