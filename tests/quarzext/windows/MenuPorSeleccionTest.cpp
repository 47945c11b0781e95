/*
 * Checks the window that shows a menu as a searchable tree, grouped by a prefix in each item's
 * tag. The tests build a small menu from four tables, hand it to the service created by class
 * name, and ask the service to show the window. The tree is compared as plain lines of text, and
 * the items that run note their names in one shared list. Later changes to the menu must reach the
 * open window without showing it again. The service uses the menu through a pointer the test owns,
 * so the tests also destroy each of them while the window is open.
 */
#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "menu/Menu.h"
#include "menus/n_menu_por_seleccion.h"
#include "menus/w_menu_por_seleccion.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// anota() is a free function and cannot reach the fixture, so what it notes goes into this one
// list. It outlives each test, which is why SetUp() empties it.
QStringList& elegidos()
{
    static QStringList lista;
    return lista;
}

void anota(rt::MenuItem& item) { elegidos() << item.name(); }

// Covers a separator, a hidden item and a submenu. "Sacar backup externo" has no tag and is still
// expected beside the items tagged "Archivo", so the text "&Archivo " has to give the same group
// once its mark and trailing space are gone.
const rt::MenuTable k_archivo = {
    {.name = "m_file", .text = "&Archivo "},
    {.name = "m_calculadora", .parent = "m_file", .text = "Calculadora del sistema", .tag = "SMPREFIJO=Archivo", .clicked = anota},
    {.name = "m_dash1", .parent = "m_file", .text = "-", .tag = "SMPREFIJO=Archivo"},
    {.name = "m_new", .parent = "m_file", .text = "Ingreso de documentos\tCtrl+D", .tag = "SMPREFIJO=Archivo", .visible = false,
     .enabled = false, .clicked = anota},
    {.name = "m_backupexterno", .parent = "m_file", .text = "Backup externo"},
    {.name = "m_sacarbackupexterno", .parent = "m_backupexterno", .text = "Sacar backup externo", .clicked = anota},
    {.name = "m_restaurarbackup", .parent = "m_backupexterno", .text = "&Restaurar backup externo", .tag = "SMPREFIJO=Archivo",
     .clicked = anota},
};
// Both items hang from the same menu, but "Calendario" carries another prefix: it must appear
// under "Operación", which shows that the tag outranks the parent. The first tag also holds two
// pairs parted by ';'.
const rt::MenuTable k_definicion = {
    {.name = "m_definición", .text = "&Configuración"},
    {.name = "m_monedas", .parent = "m_definición", .text = "Monedas", .tag = "Empresa=S;SMPREFIJO=Configuración", .clicked = anota},
    {.name = "m_calendario", .parent = "m_definición", .text = "Calendario", .tag = "SMPREFIJO=Operación", .clicked = anota},
};
const rt::MenuTable k_resultados = {
    {.name = "m_resultados", .text = "&Reportes"},
    {.name = "m_monitoreodeladministrador", .parent = "m_resultados", .text = "Monitoreo del administrador"},
    {.name = "m_todaslasempresas", .parent = "m_monitoreodeladministrador", .text = "Todas las empresas",
     .tag = "SMPREFIJO=Reportes", .clicked = anota},
    {.name = "m_empresaactual", .parent = "m_monitoreodeladministrador", .text = "Listados y estadísticas de 'Demo'",
     .tag = "Empresa=S;SMPREFIJO=Reportes", .clicked = anota},
};
// "Comandos SQL" is kept out by its own SMVISIBLE=N. "Correcciones" has no such mark and must stay
// out because its container has it.
const rt::MenuTable k_ayuda = {
    {.name = "m_help", .text = "Ay&uda"},
    {.name = "m_acercade", .parent = "m_help", .text = "Acerca de...", .tag = "SMPREFIJO=Ayuda", .clicked = anota},
    {.name = "m_sql", .parent = "m_help", .text = "Comandos SQL", .tag = "SMPREFIJO=Soporte;SMVISIBLE=N", .clicked = anota},
    {.name = "m_soporte", .parent = "m_help", .text = "Soporte", .tag = "SMVISIBLE=N"},
    {.name = "m_correcciones", .parent = "m_soporte", .text = "Correcciones", .tag = "SMPREFIJO=Soporte", .clicked = anota},
};

// The definition points at the tables instead of holding them, which is sound because they live as
// long as the program. Their order is also the order in which the tests expect the groups.
std::unique_ptr<rt::Menu> menu_de_prueba()
{
    auto menu = std::make_unique<rt::Menu>(QStringLiteral("m_de_prueba"));
    const rt::MenuDefinition definicion{.tables = {&k_archivo, &k_definicion, &k_resultados, &k_ayuda}};
    EXPECT_TRUE(menu->build(definicion).isEmpty());
    return menu;
}

// The tree as "group: item, item" lines, hidden entries left out.
QStringList arbol(const w_menu_por_seleccion& w, bool con_ocultos = false)
{
    // A visible group whose items are all hidden still gives a line, such as "Archivo: ". A search
    // without results therefore equals an empty list only if the window hides the groups as well.
    QStringList lineas;
    const QTreeWidget* t = w.tv_menu();
    for (int g = 0; g < t->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* grupo = t->topLevelItem(g);
        if (grupo->isHidden() && !con_ocultos)
            continue;
        QStringList items;
        for (int i = 0; i < grupo->childCount(); ++i) {
            if (!grupo->child(i)->isHidden() || con_ocultos)
                items << grupo->child(i)->text(0);
        }
        lineas << grupo->text(0) + QStringLiteral(": ") + items.join(QStringLiteral(", "));
    }
    return lineas;
}

// The service is reached only by class name and event names, as a caller without its header would
// do. The menu is built by its member initializer, so it is ready when SetUp() hands it over.
class MenuPorSeleccion : public ::testing::Test {
protected:
    void SetUp() override
    {
        elegidos().clear();
        servicio = rt::ClassRegistry::instance().create(QStringLiteral("n_menu_por_seleccion"));
        ASSERT_TRUE(servicio);
        servicio->trigger_event(QStringLiteral("of_asignar_menu"), {rt::Value(static_cast<rt::Object*>(menu.get()))});
    }
    void TearDown() override
    {
        // Several tests end with the window already closed, so a null here is normal. Closing
        // comes before the members go, while service and menu still exist.
        if (w_menu_por_seleccion* w = ventana())
            w->close();
    }
    // int_or(0) turns a result that is not a number into 0, so that case fails the check just as a
    // refusal would.
    w_menu_por_seleccion* mostrar()
    {
        EXPECT_EQ(servicio->trigger_event(QStringLiteral("of_mostrar_menu")).int_or(0), 1);
        return ventana();
    }
    // Looked up anew at each call instead of being stored, so it gives null once the window has
    // closed and can be compared with an earlier pointer to see whether it is the same one.
    w_menu_por_seleccion* ventana() const
    {
        return dynamic_cast<w_menu_por_seleccion*>(rt::Window::find_open(QStringLiteral("w_menu_por_seleccion")));
    }

    // Members are destroyed in reverse order: the service goes first and never outlives the menu
    // it was given, except where a test resets the menu on purpose.
    std::unique_ptr<rt::Menu> menu = menu_de_prueba();
    std::unique_ptr<rt::Object> servicio;
};

} // namespace

TEST_F(MenuPorSeleccion, AgrupaPorPrefijoYDejaFueraLoQueNoSeMuestra)
{
    w_menu_por_seleccion* w = mostrar();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->window_type(), rt::WindowType::Tool);
    EXPECT_EQ(w->title(), QStringLiteral("Menú por selección"));
    EXPECT_EQ(arbol(*w), (QStringList{
                             QStringLiteral("Archivo: Calculadora del sistema, Sacar backup externo, Restaurar backup externo"),
                             QStringLiteral("Configuración: Monedas"),
                             QStringLiteral("Operación: Calendario"),
                             QStringLiteral("Reportes: Todas las empresas, Listados y estadísticas de 'Demo'"),
                             QStringLiteral("Ayuda: Acerca de..."),
                         }));
    // Left out: a separator, a hidden item, SMVISIBLE=N and all below such a container.
    for (const char* fuera : {"m_dash1", "m_new", "m_sql", "m_correcciones", "m_backupexterno", "m_file"})
        EXPECT_EQ(w->entrada(QString::fromLatin1(fuera)), nullptr) << fuera;
    // The second column tells where the item sits in the real menu: the texts of its containers
    // from the top down, joined with " > " and without the mark or trailing space of "&Archivo ".
    EXPECT_EQ(w->entrada(QStringLiteral("m_restaurarbackup"))->text(1), QStringLiteral("Archivo > Backup externo"));

    EXPECT_EQ(servicio->trigger_event(QStringLiteral("of_mostrar_menu")).int_or(0), 1);
    EXPECT_EQ(ventana(), w) << "mostrarlo otra vez trae la misma ventana";
}

TEST_F(MenuPorSeleccion, LosItemsSiguenElEstadoDeSusContenedores)
{
    w_menu_por_seleccion* w = mostrar();
    ASSERT_TRUE(w);
    // Reads the tree afresh at each call and keeps the order of this list, so the results can be
    // compared whole. "m_calculadora" is never switched off and must not appear in any of them.
    const auto deshabilitados = [&] {
        QStringList l;
        for (const char* n : {"m_calculadora", "m_sacarbackupexterno", "m_restaurarbackup", "m_monedas", "m_todaslasempresas",
                              "m_empresaactual"}) {
            if (w->entrada(QString::fromLatin1(n))->isDisabled())
                l << QString::fromLatin1(n);
        }
        return l;
    };
    EXPECT_EQ(deshabilitados(), QStringList());
    // As the rights and the company state switch them while the window is open.
    menu->find(QStringLiteral("m_backupexterno"))->set_enabled(false);
    // Switching off a container must reach the items below it, whose own state is not changed;
    // "m_monedas" is switched off directly. Together with the backup container that makes five of
    // the six names.
    menu->find(QStringLiteral("m_monitoreodeladministrador"))->set_enabled(false);
    menu->find(QStringLiteral("m_monedas"))->set_enabled(false);
    EXPECT_EQ(deshabilitados(), (QStringList{"m_sacarbackupexterno", "m_restaurarbackup", "m_monedas", "m_todaslasempresas",
                                             "m_empresaactual"}));

    // The item itself is still enabled; only its container is off. That must be enough for
    // of_ejecutar() to return false, run nothing and leave the window open.
    EXPECT_FALSE(w->of_ejecutar(w->entrada(QStringLiteral("m_restaurarbackup"))));
    EXPECT_TRUE(elegidos().isEmpty()) << "lo que el menú no deja alcanzar no se ejecuta";
    EXPECT_TRUE(w->is_open());

    menu->find(QStringLiteral("m_monitoreodeladministrador"))->set_enabled(true);
    // Both items of the container come back with it, while the three others stay off: each entry
    // follows its own chain of containers.
    EXPECT_EQ(deshabilitados(), (QStringList{"m_sacarbackupexterno", "m_restaurarbackup", "m_monedas"}));
    // Running an entry closes the window, so the next lines ask elegidos() and ventana() and no
    // longer use w.
    EXPECT_TRUE(w->of_ejecutar(w->entrada(QStringLiteral("m_todaslasempresas"))));
    EXPECT_EQ(elegidos(), QStringList{"m_todaslasempresas"});
    EXPECT_EQ(ventana(), nullptr) << "elegir cierra la ventana, como un menú";
}

TEST_F(MenuPorSeleccion, BuscarYElegirConElTeclado)
{
    w_menu_por_seleccion* w = mostrar();
    ASSERT_TRUE(w);
    struct Caso {
        const char* texto;
        QStringList visibles;
    };
    // Search ignores case, accents and outer blanks. "CONFIGURACION" finds "Monedas" by its group;
    // "Calendario" hangs from the same menu but is grouped under "Operación", so it stays out.
    // "comandos sql" finds nothing because that item was never in the tree, and an empty text
    // brings everything back.
    const QList<Caso> casos = {
        {"backup", {"Archivo: Sacar backup externo, Restaurar backup externo"}},
        {"CONFIGURACION", {"Configuración: Monedas"}},
        {"estadisticas", {"Reportes: Listados y estadísticas de 'Demo'"}},
        {"  acerca ", {"Ayuda: Acerca de..."}},
        {"comandos sql", {}},
        {"", {"Archivo: Calculadora del sistema, Sacar backup externo, Restaurar backup externo", "Configuración: Monedas",
              "Operación: Calendario", "Reportes: Todas las empresas, Listados y estadísticas de 'Demo'", "Ayuda: Acerca de..."}},
    };
    // One window serves all the cases, so each search must also bring back what the one before it
    // had hidden.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        w->sle_buscar()->setText(QString::fromUtf8(c.texto));
        EXPECT_EQ(arbol(*w), c.visibles);
    }

    // Enter in the search field runs the first entry that can run.
    menu->find(QStringLiteral("m_sacarbackupexterno"))->set_enabled(false);
    // Two entries match, and the first, "Sacar backup externo", has just been disabled: Enter must
    // pass over it and run "Restaurar backup externo".
    w->sle_buscar()->setText(QStringLiteral("backup"));
    rt::testing::User::key(w->sle_buscar(), Qt::Key_Return);
    EXPECT_EQ(elegidos(), QStringList{"m_restaurarbackup"});
    EXPECT_EQ(ventana(), nullptr);
    // Lets the closed window finish its posted work before a new one of the same class is opened.
    rt::Application::process_posted();

    w = mostrar();
    ASSERT_TRUE(w);
    w->tv_menu()->setCurrentItem(w->entrada(QStringLiteral("m_calendario")));
    rt::testing::User::key(w->tv_menu(), Qt::Key_Return);
    // The list is not emptied between the two windows, so it holds both choices in order and
    // proves that each Enter ran exactly one item.
    EXPECT_EQ(elegidos(), (QStringList{"m_restaurarbackup", "m_calendario"}));
    EXPECT_EQ(ventana(), nullptr);
}

TEST_F(MenuPorSeleccion, SinMenuOConElMenuDestruidoNoFalla)
{
    auto sin_menu = rt::ClassRegistry::instance().create(QStringLiteral("n_menu_por_seleccion"));
    EXPECT_EQ(sin_menu->trigger_event(QStringLiteral("of_mostrar_menu")).int_or(0), -1);
    // An empty value is refused with -1, and after both refusals no window may have been opened.
    EXPECT_EQ(sin_menu->trigger_event(QStringLiteral("of_asignar_menu"), {rt::Value()}).int_or(0), -1);
    EXPECT_EQ(ventana(), nullptr);

    w_menu_por_seleccion* w = mostrar();
    ASSERT_TRUE(w);
    // Destroyed under an open window: the tree must empty itself at once, w stays usable, and the
    // service must notice that its menu is gone and answer -1 instead of following the old
    // pointer.
    menu.reset();
    EXPECT_EQ(w->tv_menu()->topLevelItemCount(), 0);
    EXPECT_EQ(servicio->trigger_event(QStringLiteral("of_mostrar_menu")).int_or(0), -1);
    w->close();

    // The window goes with the service.
    menu = menu_de_prueba();
    // The service knew only the destroyed object; a new menu in the same member means nothing to
    // it until it is assigned again.
    servicio->trigger_event(QStringLiteral("of_asignar_menu"), {rt::Value(static_cast<rt::Object*>(menu.get()))});
    ASSERT_TRUE(mostrar());
    // No posted work is run before the check, so the window has to be closed by the time the
    // service's destruction ends.
    servicio.reset();
    EXPECT_EQ(ventana(), nullptr);
}

TEST_F(MenuPorSeleccion, LasLeyendasSeLeenEnteras)
{
    w_menu_por_seleccion* w = mostrar();
    ASSERT_TRUE(w);
    QTreeWidget* t = w->tv_menu();
    // Rows inside a collapsed group have no rectangle to measure; the pending events are then run
    // so that the widths read below are those of the finished layout.
    t->expandAll();
    QApplication::processEvents();
    const QFontMetrics fm(t->font());
    for (QTreeWidgetItemIterator it(t); *it; ++it) {
        const QRect celda = t->visualItemRect(*it);
        for (int c = 0; c < 2; ++c) {
            const QString texto = (*it)->text(c);
            if (texto.isEmpty())
                continue;
            // Only the first column is indented, by the depth of the entry. If an entry starts 40
            // pixels into the column and its text takes 120, the column must be at least 160 wide
            // or the end would be cut off.
            const int sangria = c == 0 ? celda.left() - t->header()->sectionPosition(0) : 0;
            EXPECT_GE(t->columnWidth(c), fm.horizontalAdvance(texto) + sangria) << texto.toStdString();
        }
    }
}
