/*
 * Builds menus from the sample tables and from small tables with mistakes in them, then compares
 * the resulting trees, settings and reported problems with fixed expectations. Definitions come
 * from marco(), hoja() and reporte(); built() turns one into a Menu, and MenuTableCheck::outline
 * prints the tree so that shape and order can be compared as text. The click tests share one list,
 * muestra::chosen(), which the sample rows append to, so they clear it before they activate
 * anything. Creation by class name goes through the registry instead and needs
 * muestra::register_classes() first.
 */
#include "SampleMenus.h"

#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "menu/Menu.h"
#include "menu/MenuTableCheck.h"

#include <gtest/gtest.h>

using rt::Menu;
using rt::MenuItem;

namespace {

// Gives the caller a menu that outlives the definition it was built from: calls such as
// built(muestra::marco()) pass a temporary that is gone by the next statement, while the tables it
// points to live on. Pass `problems` to receive the messages of build(); with null they are
// dropped, so a test that leaves it out does not notice a rejected row.
std::unique_ptr<Menu> built(const rt::MenuDefinition& d, QStringList* problems = nullptr)
{
    auto menu = std::make_unique<Menu>("m_prueba");
    const QStringList p = menu->build(d);
    if (problems)
        *problems = p;
    return menu;
}

} // namespace

// The outline indents two blanks per level and lists hidden items too: m_new and m_151012_1111
// appear although their rows set visible to false. Moving a row, or a table within marco(),
// changes this text.
TEST(MenuTable, BuildsTheTreeInTableOrder)
{
    QStringList problems;
    auto menu = built(muestra::marco(), &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    EXPECT_EQ(rt::MenuTableCheck::outline(*menu).toStdString(),
              "m_file\n"
              "  m_new\n"
              "  m_close\n"
              "  m_print_query\n"
              "  m_dash1\n"
              "  m_calculadoradelsistema\n"
              "  m_151012_1111\n"
              "  m_exit\n"
              "m_operación\n"
              "  m_cambiardeempresa\n"
              "  m_ingresodedocumentos\n"
              "  m_formularios\n"
              "m_cierres\n"
              "  m_cierreanual\n"
              "m_gráficas\n"
              "  m_gráficadesaldos\n"
              "m_resultados\n"
              "  m_guíarápida\n"
              "  m_iva\n"
              "    m_ivacomprasversionampliada\n"
              "    m_ivaventasversionampliada\n"
              "  m_ventas\n"
              "    m_estadodecuentadeclientematrizdeaplicaciónportipodedocumentodecxc\n"
              "  m_monitoreodeladministrador\n"
              "    m_empresaactual\n"
              "      m_estadísticadedocumentos\n"
              "m_help\n"
              "  m_helpindex\n"
              "  m_enlacesrecomendados\n"
              "    m_portalsat\n"
              "    m_declaraguate\n"
              "    m_compras\n"
              "  m_sql\n");
}

TEST(MenuTable, EveryRowSettingReachesItsItem)
{
    auto menu = built(muestra::marco());
    // Reached through the chain of members, names without regard to case.
    MenuItem* exit = menu->item("M_FILE")->item("m_exit");
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->text(), "S&alir");
    EXPECT_EQ(exit->tag(), "SMPREFIJO=Archivo");
    EXPECT_EQ(exit->microhelp(), "Salir del programa");
    EXPECT_EQ(exit->toolbar_picture(), "exit!");
    // The row holds "Terminar,Terminar la aplicación" in one field: the part before the comma
    // becomes the label and the part after it the tip. m_print_query below has just "Print",
    // without a comma, and that text serves as both.
    EXPECT_EQ(exit->toolbar_label(), "Terminar");
    EXPECT_EQ(exit->toolbar_tip(), "Terminar la aplicación");
    EXPECT_EQ(exit->toolbar_order(), 1000);
    EXPECT_EQ(exit->toolbar_space(), 1);
    // The row of m_exit sets neither flag, so these two lines check the defaults, visible and
    // enabled.
    EXPECT_TRUE(exit->visible());
    EXPECT_TRUE(exit->enabled());
    EXPECT_EQ(exit->parent_item(), menu->item("m_file"));
    EXPECT_EQ(exit->menu(), menu.get());

    MenuItem* print = menu->find("m_print_query");
    // The code is stored as the plain number of the row. 336 is 'P' (80) plus 256, just as the 324
    // of m_ingresodedocumentos is 'D' (68) plus 256, and their captions show Ctrl+P and Ctrl+D.
    EXPECT_EQ(print->shortcut(), 336);
    EXPECT_FALSE(print->visible());
    EXPECT_FALSE(print->enabled());
    EXPECT_FALSE(print->toolbar_visible());
    EXPECT_EQ(print->toolbar_label(), "Print");
    EXPECT_EQ(print->toolbar_tip(), "Print");

    // The blank after the caption is part of the row and must survive the build; hoja() and
    // reporte() override this text with one that has no blank.
    EXPECT_EQ(menu->item("m_file")->text(), "&Archivo ");
    EXPECT_TRUE(menu->find("m_dash1")->is_separator());
    EXPECT_TRUE(menu->item("m_resultados")->cascading());
    EXPECT_EQ(menu->find("m_enlacesrecomendados")->palette_columns(), 2);
    // Picture names keep the case of the row: the normal picture of this item is written
    // "uncomment!" and the pressed one "Uncomment!".
    EXPECT_EQ(menu->find("m_guíarápida")->toolbar_pressed_picture(), "Uncomment!");
    EXPECT_EQ(menu->find("m_formularios")->rights(), QStringList{"of_habilitar_formularios"});
    EXPECT_EQ(menu->find("m_empresaactual")->parent_item()->name(), "m_monitoreodeladministrador");
    EXPECT_EQ(menu->find("no_existe"), nullptr);

    QFont font = MenuItem::appearance_font();
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_EQ(font.weight(), QFont::Normal);
}

// An override changes just the fields it sets. The one for m_close sets enabled to true and says
// nothing of visible, so the item ends up enabled and still hidden, as its table row left it.
// Overrides add, drop or move no items here, which is why the three outlines must be equal.
TEST(MenuTable, DescendantsDifferOnlyByTheirOverrides)
{
    auto frame = built(muestra::marco());
    auto sheet = built(muestra::hoja());
    auto report = built(muestra::reporte());
    EXPECT_EQ(rt::MenuTableCheck::outline(*sheet), rt::MenuTableCheck::outline(*frame));
    EXPECT_EQ(rt::MenuTableCheck::outline(*report), rt::MenuTableCheck::outline(*frame));

    EXPECT_EQ(frame->text(), "");
    // The text comes from the override in reporte() that has no item name, which applies to the
    // menu itself.
    EXPECT_EQ(report->text(), "m_muestra_reporte");
    EXPECT_EQ(sheet->item("m_file")->text(), "&Archivo");
    EXPECT_EQ(report->item("m_file")->text(), "&Archivo");
    for (const char* name : {"m_close", "m_print_query"}) {
        EXPECT_FALSE(frame->find(name)->enabled()) << name;
        EXPECT_TRUE(sheet->find(name)->enabled()) << name;
        EXPECT_FALSE(sheet->find(name)->visible()) << name; // enabled though still hidden
    }
    // hoja() disables m_exit, but reporte() starts from marco() and not from hoja(), so the item
    // stays enabled there.
    EXPECT_FALSE(sheet->find("m_exit")->enabled());
    EXPECT_TRUE(report->find("m_exit")->enabled());
    const char* matrix = "m_estadodecuentadeclientematrizdeaplicaciónportipodedocumentodecxc";
    EXPECT_FALSE(frame->find(matrix)->enabled());
    EXPECT_TRUE(report->find(matrix)->enabled());

    // Each instance holds its own tree.
    frame->find("m_exit")->set_enabled(false);
    EXPECT_TRUE(report->find("m_exit")->enabled());
}

// The registered name is matched without regard to case, while class_name() returns the spelling
// given to the constructor. An unknown name gives a null pointer, not an exception.
TEST(MenuTable, MenusAreCreatedByClassName)
{
    muestra::register_classes();
    std::unique_ptr<Menu> report = Menu::create("M_MUESTRA_REPORTE");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->class_name(), "m_muestra_reporte");
    // Counts the top level alone: each of the six tables of marco() contributes one row without a
    // parent.
    EXPECT_EQ(report->item_count(), 6);
    EXPECT_EQ(Menu::create("m_no_existe"), nullptr);
    // A registered class that is not a menu is refused too.
    rt::ClassRegistry::instance().register_class<rt::Object>("n_no_es_menu");
    EXPECT_EQ(Menu::create("n_no_es_menu"), nullptr);
}

TEST(MenuTable, ClickedRunsTheRowsActionOnlyWhileReachable)
{
    auto menu = built(muestra::marco());
    // The list is static and may still hold names from an earlier test in the same run.
    muestra::chosen().clear();
    EXPECT_TRUE(menu->find("m_exit")->activate());
    EXPECT_FALSE(menu->find("m_close")->activate()); // disabled
    // The row of m_dash1 does not disable it; it is a separator and has no clicked action, and
    // activate() returns false for it.
    EXPECT_FALSE(menu->find("m_dash1")->activate());
    menu->item("m_operación")->set_enabled(false);
    EXPECT_FALSE(menu->find("m_cambiardeempresa")->activate()); // its container is disabled
    EXPECT_EQ(muestra::chosen(), QStringList{"m_exit"});
}

// Bad rows are reported and the build carries on. A row can only go into a container that an
// earlier row has made, so m_tarde is lost although m_despues follows right after it. Names are
// compared without regard to case, which makes M_HIJO a repeat of m_hijo.
TEST(MenuTable, BadRowsHaveDefinedOutcomes)
{
    const rt::MenuTable table = {
        {.name = "m_uno", .text = "Uno"},
        {.name = "m_hijo", .parent = "m_uno", .text = "Primero"},
        {.name = "M_HIJO", .parent = "m_uno", .text = "Segundo"},          // listed twice
        {.name = "m_huerfano", .parent = "m_nadie", .text = "Huérfano"},   // no such container
        {.name = "m_tarde", .parent = "m_despues", .text = "Antes de tiempo"}, // container comes later
        {.name = "m_despues", .parent = "m_uno", .text = "Después"},
        {.name = "m_atajo", .parent = "m_uno", .text = "Atajo", .shortcut = 5000},
        {.name = "m_tecla", .parent = "m_uno", .text = "Tecla", .shortcut = 255 + 256},
        {.name = "", .parent = "m_uno", .text = "Sin nombre"},
    };
    const rt::MenuTable otra = {{.name = "m_uno", .text = "Otra vez"}}; // twice across tables
    rt::MenuDefinition d{.root_text = {}, .tables = {&table, &otra}, .overrides = {{.name = "m_fantasma", .enabled = false}}};

    QStringList problems;
    auto menu = built(d, &problems);
    // The eight are the repeated M_HIJO, the missing container of m_huerfano, the late container
    // of m_tarde, the shortcuts of m_atajo and m_tecla, the row without a name, the second m_uno
    // and the override for m_fantasma. The two shortcut rows still make their items; the other
    // faulty rows add none.
    EXPECT_EQ(problems.size(), 8) << problems.join('\n').toStdString();
    EXPECT_EQ(rt::MenuTableCheck::outline(*menu).toStdString(), "m_uno\n  m_hijo\n  m_despues\n  m_atajo\n  m_tecla\n");
    // The first row of a name wins; a bad shortcut is kept as stored but answers no key.
    EXPECT_EQ(menu->find("m_hijo")->text(), "Primero");
    EXPECT_EQ(menu->item("m_uno")->text(), "Uno");
    EXPECT_EQ(menu->find("m_atajo")->shortcut(), 5000);
    EXPECT_EQ(menu->item_for_shortcut(5000), nullptr);
    EXPECT_EQ(menu->item_for_shortcut(255 + 256), nullptr);
}

TEST(MenuTable, CheckFindsProblemsAndSharedToolbarOrders)
{
    // Order 999 also stands on two rows, m_guíarápida and m_enlacesrecomendados, but the second
    // has no picture and the pair is not reported. The two IVA rows have pictures but give no
    // order, and they are not reported either.
    const rt::MenuTableCheck sound = rt::MenuTableCheck::run(muestra::marco());
    EXPECT_TRUE(sound.problems.isEmpty());
    // The two links share 990 inside their palette; the hidden link has no button.
    EXPECT_EQ(sound.shared_orders, QList<int>{990});

    // Order 5 is shared by m_a and the first m_b, though one contains the other, and 7 is used
    // once, so the result is {5}. The second m_b is the single problem.
    const rt::MenuTable twice = {
        {.name = "m_a", .text = "A", .picture = "exit!", .toolbar_order = 5},
        {.name = "m_b", .parent = "m_a", .text = "B", .picture = "open!", .toolbar_order = 5},
        {.name = "m_b", .parent = "m_a", .text = "B otra vez"},
        {.name = "m_c", .parent = "m_a", .text = "C", .picture = "print!", .toolbar_order = 7},
    };
    const rt::MenuTableCheck bad = rt::MenuTableCheck::run({.root_text = {}, .tables = {&twice}, .overrides = {}});
    ASSERT_EQ(bad.problems.size(), 1);
    EXPECT_TRUE(bad.problems[0].contains("m_b"));
    EXPECT_EQ(bad.shared_orders, QList<int>{5});
}

TEST(MenuTable, ItemsMadeAtRunTime)
{
    auto menu = built(muestra::marco());
    MenuItem* window = menu->item("m_help");
    muestra::chosen().clear();
    // Position 0 puts the new item ahead of the rows built from the table, as the check on
    // items().first() shows.
    MenuItem* first = window->create_item("m_hoja_1", 0);
    ASSERT_TRUE(first);
    first->set_text("1 Documentos contables");
    first->set_clicked([](MenuItem& i) { muestra::chosen().append(i.name()); });
    EXPECT_EQ(window->items().first(), first);
    EXPECT_EQ(window->create_item("M_HOJA_1"), nullptr); // a second item of that name
    EXPECT_TRUE(first->activate());

    // An item may take itself out from its own clicked event.
    first->set_clicked([](MenuItem& i) { i.parent_item()->remove_item(i.name()); });
    // From the next activate() on, `first` points to a destroyed item, so the test asks the weak
    // reference instead of touching the pointer.
    rt::WeakRef<MenuItem> ref(first);
    EXPECT_TRUE(first->activate());
    EXPECT_FALSE(ref.is_valid());
    EXPECT_EQ(window->item("m_hoja_1"), nullptr);
    EXPECT_FALSE(window->remove_item("m_hoja_1"));
    // Lets posted work run after the removal. The list must still hold one name, from the first
    // activation, because the second handler records nothing.
    rt::Application::process_posted();
    EXPECT_EQ(muestra::chosen(), QStringList{"m_hoja_1"});
}
