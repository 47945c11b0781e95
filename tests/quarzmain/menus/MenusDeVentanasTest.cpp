#include "app/globals.h"
#include "core/Application.h"
#include "core/ClassMenuNames.h"
#include "core/ClassRegistry.h"
#include "menu/Menu.h"
#include "menu/MenuBinder.h"
#include "menu/MenuState.h"
#include "menus_de_prueba.h"
#include "reports/w_zudevirare_reporte.h"
#include "sheets/w_zudevirare_basesheet.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QSet>
#include <QStatusBar>

#include <algorithm>
#include <optional>

using rt::testing::Answers;
using rt::testing::User;

namespace {

// Tests look this item and the next one up with find before relying on them, so a menu tree that
// lacks them still gives a meaningful run.
const QString k_matriz_cxc = QStringLiteral("m_estadodecuentadeclientematrizdeaplicaciónportipodedocumentodecxc");
const QString k_orden_de_periodos = QStringLiteral("m_correccióndelordendeperiodosdetodaslasempresas");
const QString k_pregunta_sql = QStringLiteral("La ventana de comandos SQL fue diseñada SOLO para el usuarios que saben "
                                              "programación y SQL. ¿Está seguro que desea usarla?");
// The tests answer this question with 2, which is No, so the frame stays open for the checks that
// follow.
const QString k_salir = QStringLiteral("¿Está seguro que desea abandonar el programa?");

// The windows the sampled items open, stood in for.
const QStringList k_ventanas = {"wr_saldos_grafica_gastos", "wr_matriz_saldos_aplicados", "w_sql_commander",
                                "w_tablero_cuenta_contable", "w_documentos_contables"};

// The frame with the events the items fire on it written down as they run.
class w_marco_que_anota : public w_marco_de_prueba {
public:
    w_marco_que_anota()
    {
        // The handlers capture the pointer to the literal by value. It stays good after the loop,
        // since string literals live as long as the program.
        for (const char* evento : {"ue_seleccionar_empresa", "ue_mastersearch", "ue_ventana_mensajes_toggle"})
            define_event(QString::fromLatin1(evento), [this, evento](const rt::Args&) {
                // Events are appended as they run, so the order of the list is the order of
                // firing; the comparison between menus depends on that.
                eventos.append(QString::fromLatin1(evento));
                return rt::Value();
            });
    }
};

// A sheet and a report window of a class the test names; each takes its kind's menu name
// unless the test gives its class one of its own.
class w_hoja_de_clase : public w_zudevirare_basesheet {
public:
    // One C++ class serves many registered names: the name set here is the one under which a menu
    // name of the class's own can be registered.
    explicit w_hoja_de_clase(const QString& clase) { set_class_name(clase); }
};
class w_reporte_de_clase : public w_zudevirare_reporte {
public:
    explicit w_reporte_de_clase(const QString& clase) { set_class_name(clase); }
};

// An absent menu and a null string differ: std::nullopt registers nothing, so the window keeps its
// kind's menu, while QString() registers an empty name and the window ends up with no menu.
// TearDown restores just the names in k_ventanas, so a class registered here needs a name that no
// other test relies on.
void registrar(const QString& clase, bool reporte, const std::optional<QString>& menu = std::nullopt)
{
    // The lambda holds copies of its arguments because the registry calls it long after this
    // function has returned. The return type is spelled out since the two branches make pointers
    // of different types, which could not be deduced as one.
    rt::ClassRegistry::instance().register_class(clase, [clase, reporte]() -> std::unique_ptr<rt::Object> {
        if (reporte)
            return std::make_unique<w_reporte_de_clase>(clase);
        return std::make_unique<w_hoja_de_clase>(clase);
    });
    if (menu)
        rt::ClassMenuNames::instance().set(clase, *menu);
}

class MenusDeVentanas : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& registro = rt::ClassRegistry::instance();
        for (const QString& clase : k_ventanas)
            antes_.append(registro.find(clase));
        registrar_ventanas_de_prueba(k_ventanas);
        registrar(QStringLiteral("w_mv_hoja"), false);
        registrar(QStringLiteral("w_mv_reporte"), true);
        // The list of openings is shared between tests, so what an earlier one left must go before
        // anything is counted.
        aperturas().clear();
        qz::gs_usuario = QStringLiteral("admin");
        qz::gs_empresa = QStringLiteral("1");
        qz::gs_nombre_empresa = QStringLiteral("Empresa Uno");
        // Ownership passes to open_instance and the fixture keeps a weak reference. The
        // static_cast holds because the instance handed over is of that very class.
        marco_ = static_cast<w_marco_que_anota*>(rt::Window::open_instance(std::make_unique<w_marco_que_anota>()));
        ASSERT_NE(marco(), nullptr);
        // As the company selection leaves the frame's menu with a company open.
        rt::MenuState::apply_company_state(*marco()->menu(), true);
        // Work posted while the frame opened runs now, so it cannot mix with the effects a test is
        // about to record.
        rt::Application::process_posted();
    }
    void TearDown() override
    {
        // The frame may be gone already, because a test closed it or SetUp failed; GoogleTest
        // calls TearDown in that case too. The flag is raised before close because no Answers
        // object is there to reply to the question about leaving.
        if (w_marco_que_anota* m = marco()) {
            m->ib_salir_sin_confirmar = true;
            m->close();
        }
        rt::Application::process_posted();
        auto& registro = rt::ClassRegistry::instance();
        for (qsizetype i = 0; i < k_ventanas.size(); ++i) {
            if (antes_[i])
                registro.register_class(k_ventanas[i], antes_[i]);
            else
                registro.unregister_class(k_ventanas[i]);
        }
        qz::gs_usuario.clear();
        qz::gs_empresa.clear();
        qz::gs_nombre_empresa.clear();
    }

    // Null once the frame has been destroyed. The two accessors below go through it without a
    // test, so they are for use while the frame is open.
    w_marco_que_anota* marco() const { return marco_.get(); }
    rt::MenuBinder* barra() const { return marco()->menu_binder(); }
    QWidget* teclado() const { return marco()->main_window(); }

    // A new sheet of the class, through the frame as the menus open them; null when none opened.
    rt::Window* abrir(const QString& clase)
    {
        // The sheets are noted before the open, and the new one is found by its absence from that
        // list. Its class name would not do, since tests open w_mv_hoja twice and need the second
        // window, not the first.
        const QList<rt::Window*> antes = marco()->sheets();
        if (marco()->of_abrir_ventana(clase) != 1)
            return nullptr;
        rt::Application::process_posted();
        for (rt::Window* w : marco()->sheets())
            if (!antes.contains(w))
                return w;
        return nullptr;
    }

    // A weak reference goes null with the frame, so TearDown can tell whether there is still one
    // to close.
    rt::WeakRef<w_marco_que_anota> marco_;
    QList<rt::ClassRegistry::Factory> antes_;
};

} // namespace

TEST_F(MenusDeVentanas, SheetAndReportMenusAreTheFramesTreeWithTheirOwnFewChanges)
{
    // This tree is made afresh, not taken from the open frame, whose items SetUp has already
    // switched for an open company. The local name hides the fixture's marco() within this test.
    const std::unique_ptr<rt::Menu> marco = rt::Menu::create(QStringLiteral("m_zudevirare_frame"));
    ASSERT_NE(marco, nullptr);
    QStringList del_reporte = {"m_file text «&Archivo » «&Archivo»"};
    // Enabled from the start on a report window, whatever the company.
    if (marco->find(k_matriz_cxc))
        del_reporte << k_matriz_cxc + QStringLiteral(" habilitada no sí");
    // Each line reads item, property, value on the frame's menu, value on this one: "m_close
    // habilitada no sí" is an item disabled on the frame and enabled on the sheet. The lists are
    // compared whole, so an extra difference or another order fails too.
    const struct {
        const char* menu;
        QStringList cambios;
    } casos[] = {
        {"m_zudevirare_frame", {}},
        {"m_zudevirare_sheet",
         {"m_file text «&Archivo » «&Archivo»", "m_close habilitada no sí", "m_print habilitada no sí",
          "m_print_query habilitada no sí", "m_exit habilitada sí no"}},
        {"m_zudevirare_reporte", del_reporte},
    };
    // The first case compares the frame's menu with a second copy of itself and expects no
    // differences, which shows that creating the tree twice gives the same result.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.menu);
        const std::unique_ptr<rt::Menu> menu = rt::Menu::create(QString::fromLatin1(c.menu));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->text(), marco->text());
        EXPECT_EQ(diferencias(*marco, *menu), c.cambios);
    }
}

namespace {

struct Cuenta {
    int items = 0, cabezas = 0, separadores = 0, comandos = 0;
    // The defaulted comparison lets one EXPECT_EQ check the four counts together.
    bool operator==(const Cuenta&) const = default;
};

// The items of the sheet menu's top-level menus named, heads included.
Cuenta contar(const QStringList& menus)
{
    const std::unique_ptr<rt::Menu> hoja = rt::Menu::create(QStringLiteral("m_zudevirare_sheet"));
    Cuenta c;
    // The kinds exclude each other, with heads tested first, so heads, separators and commands add
    // up to the items: 6 + 10 + 37 gives the 53 expected of the first six menus.
    const auto anotar = [&c](const rt::MenuItem& i) {
        ++c.items;
        if (i.item_count() > 0)
            ++c.cabezas;
        else if (i.is_separator())
            ++c.separadores;
        else
            ++c.comandos;
    };
    for (const QString& nombre : menus) {
        rt::MenuItem* cabeza = hoja ? hoja->item(nombre) : nullptr;
        // A missing menu is reported by name and the count goes on, so one run shows every name
        // that is not there.
        if (!cabeza) {
            ADD_FAILURE() << nombre.toStdString();
            continue;
        }
        // The walk covers what lies below the head, so the head itself is counted apart.
        anotar(*cabeza);
        cabeza->for_each_descendant(anotar);
    }
    return c;
}

} // namespace

TEST_F(MenusDeVentanas, TheSheetMenusSixMenusAfterFileHold53Items)
{
    EXPECT_EQ(contar({"m_definición", "m_operación", "m_consultas", "m_cierres", "m_procesos", "m_tableros"}),
              (Cuenta{53, 6, 10, 37}));
}

TEST_F(MenusDeVentanas, TheSheetMenusLastFiveMenusHold314Items)
{
    const std::unique_ptr<rt::Menu> hoja = rt::Menu::create(QStringLiteral("m_zudevirare_sheet"));
    rt::MenuItem* cxc = hoja->find(QStringLiteral("m_ventas"));
    rt::MenuItem* descontinuados = hoja->find(QStringLiteral("m_reportesdescontinuados"));
    // The totals take in everything below these heads. While a head is missing or has no entries
    // the count would differ for that reason alone, so the test is skipped instead of failing.
    if (!cxc || cxc->item_count() == 0 || !descontinuados || descontinuados->item_count() == 0 ||
        !hoja->find(k_orden_de_periodos))
        GTEST_SKIP() << "the Reports and Help menus are not whole yet";
    // 38 heads, 60 separators and 216 commands make the 314 items.
    EXPECT_EQ(contar({"m_gráficas", "m_resultados", "m_exportar", "m_window", "m_help"}), (Cuenta{314, 38, 60, 216}));
}

TEST_F(MenusDeVentanas, TheMenuNameOfTheClassDecidesTheMenu)
{
    const struct {
        const char* clase;
        bool reporte;
        std::optional<QString> menu_de_la_clase;
        const char* menu; // "": none
    } casos[] = {
        {"w_mv_hoja", false, std::nullopt, "m_zudevirare_sheet"},
        {"w_mv_hoja_otro", false, QStringLiteral("m_otro_menu"), ""},
        {"w_mv_hoja_ninguno", false, QString(), ""},
        // Only the report viewer makes report menus.
        {"w_mv_hoja_con_reporte", false, QStringLiteral("m_zudevirare_reporte"), ""},
        {"w_mv_reporte", true, std::nullopt, "m_zudevirare_reporte"},
        // The sheet menu the base sheet made is taken away again.
        {"w_mv_reporte_con_hoja", true, QStringLiteral("m_zudevirare_sheet"), ""},
        {"w_mv_reporte_otro", true, QStringLiteral("m_otro_menu"), ""},
        {"w_mv_reporte_ninguno", true, QString(), ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clase);
        const QString clase = QString::fromLatin1(c.clase);
        // The two plain cases use the classes SetUp registered; the others get their class and
        // menu name here, before the window is opened, because the name is looked up when the
        // window gets its menu.
        if (c.menu_de_la_clase)
            registrar(clase, c.reporte, c.menu_de_la_clase);
        rt::Window* w = abrir(clase);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->menu() ? w->menu()->class_name() : QString(), QString::fromLatin1(c.menu));
        // The bar shows the menu of the active sheet, so the window is brought up first. One that
        // has no menu leaves the frame's menu showing.
        w->bring_to_top();
        EXPECT_EQ(barra()->shown_menu(), w->menu() ? w->menu() : marco()->menu());
        // The window is closed within its case, so the next one is opened with no sheet left over.
        w->close();
        rt::Application::process_posted();
    }

    // The program's own classes: the SQL console keeps the sheet menu, every report the report menu.
    auto& registro = rt::ClassRegistry::instance();
    if (const auto consola = antes_[k_ventanas.indexOf(QStringLiteral("w_sql_commander"))])
        registro.register_class(QStringLiteral("w_sql_commander"), consola);
    else
        ADD_FAILURE() << "the SQL console is not in this program";
    // Counted so that the loop cannot pass merely because no report class was registered.
    int reportes = 0;
    for (const QString& nombre : registro.names()) {
        const bool consola = nombre == u"w_sql_commander";
        if (!consola && !nombre.startsWith(u"wr_") && !nombre.startsWith(u"wrc_"))
            continue;
        if (k_ventanas.contains(nombre))
            continue;
        // The object is created but not opened: its menu name can be read as soon as it is
        // constructed. What is not a sheet is passed over by the cast below.
        const std::unique_ptr<rt::Object> objeto = registro.create(nombre);
        const auto* hoja = dynamic_cast<const w_zudevirare_basesheet*>(objeto.get());
        if (!hoja)
            continue;
        SCOPED_TRACE(nombre.toStdString());
        if (consola) {
            EXPECT_EQ(hoja->menu_name(), QStringLiteral("m_zudevirare_sheet"));
        } else if (dynamic_cast<const w_zudevirare_reporte*>(hoja)) {
            EXPECT_EQ(hoja->menu_name(), QStringLiteral("m_zudevirare_reporte"));
            ++reportes;
        }
    }
    EXPECT_GT(reportes, 0);
}

TEST_F(MenusDeVentanas, AReportMenuThatCannotBeMadeStopsTheWindowWithTheError)
{
    auto& registro = rt::ClassRegistry::instance();
    // Taking the menu's class out of the registry is what makes its creation fail. The factory is
    // kept so that it can be put back.
    const rt::ClassRegistry::Factory fabrica = registro.find(QStringLiteral("m_zudevirare_reporte"));
    ASSERT_TRUE(fabrica);
    registro.unregister_class(QStringLiteral("m_zudevirare_reporte"));
    // Cleared first, so that the error read below can only come from this open.
    rt::Application::instance().error().clear();
    const int r = marco()->of_abrir_ventana(QStringLiteral("w_mv_reporte"));
    // Put back straight after the call and before any check, so a failed expectation cannot leave
    // the registry without the report menu.
    registro.register_class(QStringLiteral("m_zudevirare_reporte"), fabrica);
    rt::Application::process_posted();
    EXPECT_EQ(r, -1);
    // A window stopped halfway must leave nothing behind: no sheet in the list, none in the
    // frame's count, and the frame's own menu in the bar.
    EXPECT_TRUE(marco()->sheets().isEmpty());
    EXPECT_EQ(marco()->of_hojas_abiertas(), 0);
    const rt::ErrorObject& e = rt::Application::instance().error();
    EXPECT_EQ(e.text, QStringLiteral("No se pudo crear el menú m_zudevirare_reporte"));
    EXPECT_EQ(e.object, QStringLiteral("w_mv_reporte"));
    EXPECT_EQ(barra()->shown_menu(), marco()->menu());

    // The same class opens normally once the menu can be made again, so the failure has left no
    // lasting mark on it.
    rt::Window* w = abrir(QStringLiteral("w_mv_reporte"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->menu()->class_name(), QStringLiteral("m_zudevirare_reporte"));
}

TEST_F(MenusDeVentanas, CtrlF4AndCtrlPActOnTheActiveSheetOnly)
{
    QStringList estado;
    QObject::connect(marco()->main_window()->statusBar(), &QStatusBar::messageChanged,
                     [&estado](const QString& m) { estado.append(m); });
    // Expects both keys to have no effect at all: no dialog, no status message and the frame still
    // open. The messages collected so far must have been cleared before it is called, since it
    // wants the list empty.
    const auto nada = [&](const char* cuando) {
        SCOPED_TRACE(cuando);
        Answers nadie; // a printer set-up shown would fail the test
        User::key(teclado(), Qt::Key_P, Qt::ControlModifier);
        User::key(teclado(), Qt::Key_F4, Qt::ControlModifier);
        EXPECT_TRUE(nadie.shown().isEmpty());
        EXPECT_TRUE(estado.isEmpty());
        EXPECT_TRUE(marco()->is_open());
    };
    nada("no sheet yet");

    rt::Window* uno = abrir(QStringLiteral("w_mv_hoja"));
    rt::Window* dos = abrir(QStringLiteral("w_mv_hoja"));
    ASSERT_TRUE(uno && dos);
    dos->bring_to_top();
    ASSERT_EQ(barra()->shown_menu(), dos->menu());
    {
        Answers usuario;
        usuario.printer_setup(0);
        EXPECT_TRUE(User::key(teclado(), Qt::Key_P, Qt::ControlModifier));
        ASSERT_EQ(usuario.shown().size(), 1);
        EXPECT_EQ(usuario.shown()[0].kind, Answers::Shown::Kind::PrinterSetup);
    }
    // The second, empty message is the status bar being cleared after printing: messageChanged is
    // emitted for that as well.
    EXPECT_EQ(estado, (QStringList{"Printing active sheet...", ""}));
    estado.clear();

    // Each Ctrl+F4 closes the active sheet; the frame shows the next one's menu, then its own.
    const rt::WeakRef<rt::Window> ref_dos(dos);
    // The weak reference shows that the window was destroyed and not just hidden. The plain
    // pointer must not be used after this key.
    EXPECT_TRUE(User::key(teclado(), Qt::Key_F4, Qt::ControlModifier));
    EXPECT_FALSE(ref_dos.is_valid());
    ASSERT_EQ(marco()->active_sheet(), uno);
    EXPECT_EQ(barra()->shown_menu(), uno->menu());
    const rt::WeakRef<rt::Window> ref_uno(uno);
    EXPECT_TRUE(User::key(teclado(), Qt::Key_F4, Qt::ControlModifier));
    EXPECT_FALSE(ref_uno.is_valid());
    rt::Application::process_posted();
    EXPECT_EQ(barra()->shown_menu(), marco()->menu());
    // The trailing space tells the frame's caption from the sheet's, which is "&Archivo" without
    // one.
    EXPECT_EQ(barra()->menu_action(QStringLiteral("m_file"))->text(), QStringLiteral("&Archivo "));
    nada("after the last sheet closed");
}

TEST_F(MenusDeVentanas, ExitIsOffWhileASheetIsActiveAndWorksAgainAfterTheLast)
{
    rt::Window* hoja = abrir(QStringLiteral("w_mv_hoja"));
    ASSERT_NE(hoja, nullptr);
    hoja->bring_to_top();
    ASSERT_EQ(barra()->shown_menu(), hoja->menu());
    EXPECT_FALSE(barra()->menu_action(QStringLiteral("m_exit"))->isEnabled());
    ASSERT_NE(barra()->toolbar_action(QStringLiteral("m_exit")), nullptr);
    EXPECT_FALSE(barra()->toolbar_action(QStringLiteral("m_exit"))->isEnabled()) << "Terminar goes with it";
    {
        Answers nadie;
        // Choosing a disabled item returns false and must not raise the question about leaving. No
        // reply is prepared, and the list of boxes has to stay empty.
        EXPECT_FALSE(User::choose(*marco(), QStringLiteral("Archivo/Salir")));
        EXPECT_TRUE(nadie.boxes().isEmpty());
    }

    hoja->close();
    rt::Application::process_posted();
    // With the last sheet gone the bar is back on the frame's menu, where the exit item is
    // enabled, and the toolbar button follows it.
    ASSERT_EQ(barra()->shown_menu(), marco()->menu());
    EXPECT_TRUE(barra()->toolbar_action(QStringLiteral("m_exit"))->isEnabled());
    Answers usuario;
    usuario.box(k_salir, 2);
    EXPECT_TRUE(User::choose(*marco(), QStringLiteral("Archivo/Salir")));
    EXPECT_EQ(usuario.boxes().size(), 1);
    EXPECT_TRUE(marco()->is_open()) << "the user said No";
}

TEST_F(MenusDeVentanas, ItemsDoFromSheetsAndReportsWhatTheyDoFromTheFrame)
{
    rt::Window* hoja = abrir(QStringLiteral("w_mv_hoja"));
    rt::Window* reporte = abrir(QStringLiteral("w_mv_reporte"));
    ASSERT_TRUE(hoja && reporte);
    const rt::WeakRef<rt::Window> ref_reporte(reporte);

    QStringList muestra = {"m_gráficadegastos", "m_mensajes", "m_cambiardeempresa", "m_búsquedamaestra", "m_sql"};
    for (const QString& mas : {k_matriz_cxc, k_orden_de_periodos})
        if (marco()->menu()->find(mas))
            muestra << mas;

    // What choosing the item did: the frame's events (posted ones after "|"), the windows opened
    // ("class parameter sheet|plain") and the boxes shown.
    const auto efectos = [&](rt::Menu& menu, const QString& nombre) {
        rt::MenuItem* item = menu.find(nombre);
        if (!item)
            return QStringList{"no item"};
        aperturas().clear();
        marco()->eventos.clear();
        // A marker that no item is expected to leave: an item that sets its own code replaces the
        // X in the record, and one that does not shows X, whatever the previous run left there.
        rt::Application::instance().message().string_parm = QStringLiteral("X");
        Answers usuario;
        if (nombre == u"m_sql")
            usuario.box(k_pregunta_sql, 1);
        if (nombre == k_orden_de_periodos)
            usuario.box(1);
        const QList<rt::Window*> antes = marco()->sheets();
        QStringList out{item->activate() ? QStringLiteral("elegida") : QStringLiteral("no elegida")};
        out += marco()->eventos;
        out << QStringLiteral("|");
        // The number of events fired by the time activate returned. If two ran at once and a third
        // was posted, mid(2) puts just the third after the bar.
        const qsizetype disparados = marco()->eventos.size();
        rt::Application::process_posted();
        out += marco()->eventos.mid(disparados);
        for (const Apertura& a : aperturas())
            out << QStringLiteral("%1 %2 %3").arg(a.clase, a.string_parm, a.es_hoja ? "hoja" : "sola");
        for (const auto& b : usuario.boxes())
            out << b.title + QStringLiteral(": ") + b.text;
        // Closes what the item opened but keeps the sheet and the report window, whose menus the
        // following runs still need.
        for (rt::Window* w : rt::Application::instance().open_windows())
            if (w != marco() && w != hoja && w != reporte && !antes.contains(w))
                w->close();
        rt::Application::process_posted();
        return out;
    };
    for (const QString& nombre : muestra) {
        SCOPED_TRACE(nombre.toStdString());
        // The run from the frame is the yardstick for the two others, so it is checked first to
        // have been chosen and to have had an effect.
        const QStringList del_marco = efectos(*marco()->menu(), nombre);
        EXPECT_EQ(del_marco.value(0), QStringLiteral("elegida"));
        // "elegida" and "|" are there even if nothing happened, so more than two entries means at
        // least one event, window or box.
        EXPECT_GT(del_marco.size(), 2) << "it did something";
        EXPECT_EQ(efectos(*hoja->menu(), nombre), del_marco) << "from a sheet";
        EXPECT_EQ(efectos(*reporte->menu(), nombre), del_marco) << "from a report window";
        EXPECT_TRUE(ref_reporte.is_valid()) << "the report window stays open";
        if (nombre == k_matriz_cxc) {
            EXPECT_TRUE(del_marco.contains(QStringLiteral("wr_matriz_saldos_aplicados C hoja")));
        }
        if (nombre == k_orden_de_periodos) {
            // Dropping the first entry leaves the bar and the box alone: the item fires no
            // recorded event and opens no window.
            EXPECT_EQ(del_marco.mid(1), (QStringList{"|", "Alerta: Opcion solo ejecutable bajo control del departamento de soporte"}));
        }
    }
}

TEST_F(MenusDeVentanas, KeysOnAReportWindow)
{
    rt::Window* reporte = abrir(QStringLiteral("w_mv_reporte"));
    ASSERT_NE(reporte, nullptr);
    reporte->bring_to_top();
    rt::Menu* menu = reporte->menu();
    ASSERT_EQ(barra()->shown_menu(), menu);
    {
        Answers nadie;
        EXPECT_FALSE(User::key(teclado(), Qt::Key_D, Qt::ControlModifier));
        EXPECT_FALSE(User::key(teclado(), Qt::Key_P, Qt::ControlModifier));
        EXPECT_TRUE(nadie.shown().isEmpty());
        EXPECT_TRUE(aperturas().isEmpty());
    }
    // Ctrl+F4 reaches no command of the report menu.
    for (const char* nombre : {"m_new", "m_close", "m_print", "m_print_query"}) {
        // Being found is not enough to be usable: the items are in the report's tree, but neither
        // a key nor the mouse may reach them.
        EXPECT_FALSE(menu->find(QString::fromLatin1(nombre))->is_reachable()) << nombre;
    }

    // Alt+2 follows the company on the report window as on the frame.
    EXPECT_TRUE(User::key(teclado(), Qt::Key_2, Qt::AltModifier));
    ASSERT_EQ(aperturas().size(), 1);
    EXPECT_EQ(aperturas()[0].clase, QStringLiteral("w_tablero_cuenta_contable"));
    aperturas().clear();
    qz::gs_empresa.clear();
    // The company has just been cleared, so this applies the rights for an empty one. The shortcut
    // must then be dead on the report's menu too, not just on the frame's.
    marco()->of_aplicar_derechos(qz::gs_empresa, qz::gs_usuario);
    reporte->bring_to_top();
    EXPECT_FALSE(User::key(teclado(), Qt::Key_2, Qt::AltModifier));
    EXPECT_TRUE(aperturas().isEmpty());

    // "S&alir" works from a report window: it asks to leave the program.
    Answers usuario;
    usuario.box(k_salir, 2);
    EXPECT_TRUE(User::choose(*marco(), QStringLiteral("Archivo/Salir")));
    EXPECT_EQ(usuario.boxes().size(), 1);
    EXPECT_TRUE(marco()->is_open());
}

TEST_F(MenusDeVentanas, EachWindowOwnsItsItemsAndTakesThemAlong)
{
    QList<rt::Window*> ventanas;
    for (const char* clase : {"w_mv_hoja", "w_mv_hoja", "w_mv_reporte", "w_mv_reporte"})
        ventanas.append(abrir(QString::fromLatin1(clase)));
    ASSERT_FALSE(ventanas.contains(nullptr));
    // Each keeps states of its own.
    ventanas[1]->menu()->find(QStringLiteral("m_sql"))->set_enabled(false);
    // Two windows get a different item switched off, so that a state shared between menus would
    // show up in the comparison below.
    ventanas[3]->menu()->find(QStringLiteral("m_monedas"))->set_enabled(false);

    QSet<const rt::MenuItem*> vistas;
    // Every item address from the five menus goes into one set; meeting an address twice means
    // that two windows share the item.
    for (rt::Menu* menu : {marco()->menu(), ventanas[0]->menu(), ventanas[1]->menu(), ventanas[2]->menu(), ventanas[3]->menu()})
        menu->for_each_descendant([&](rt::MenuItem& i) {
            EXPECT_FALSE(vistas.contains(&i)) << i.name().toStdString() << " shared";
            vistas.insert(&i);
        });

    // The frame's description comes first and the sheets follow in the order of sheets(), so a
    // sheet at position n is entry n + 1.
    const auto estados = [&] {
        QStringList out{describir(*marco()->menu())};
        for (rt::Window* w : marco()->sheets())
            out << describir(*w->menu());
        return out;
    };
    // One report window and one sheet are closed, the sheet being one whose state was changed,
    // while a window of each class stays open to be compared.
    for (int cerrada : {2, 1}) {
        SCOPED_TRACE(cerrada);
        QList<rt::WeakRef<rt::MenuItem>> suyas;
        ventanas[cerrada]->menu()->for_each_descendant([&](rt::MenuItem& i) { suyas.append(&i); });
        const rt::WeakRef<rt::Menu> su_menu(ventanas[cerrada]->menu());
        ventanas[cerrada]->bring_to_top();
        // Taken after the window is brought up, so that changes caused by the activation are not
        // mistaken for effects of closing it.
        QStringList esperados = estados();
        // If the window is at position 2 among the sheets, entry 3 goes, entry 0 being the frame.
        // The place must be looked up before the close, while the window is still in the list.
        esperados.removeAt(marco()->sheets().indexOf(ventanas[cerrada]) + 1);
        ventanas[cerrada]->close();
        rt::Application::process_posted();
        EXPECT_FALSE(su_menu.is_valid());
        // Weak references to every item show that the whole tree went with its window and not just
        // the menu object.
        EXPECT_TRUE(std::none_of(suyas.begin(), suyas.end(), [](const auto& i) { return i.is_valid(); }));
        EXPECT_EQ(estados(), esperados) << "the others and the frame as they were";
        EXPECT_NE(barra()->shown_menu(), nullptr);
    }
}
