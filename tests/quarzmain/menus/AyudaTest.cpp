#include "app/globals.h"
#include "core/Application.h"
#include "core/LogFile.h"
#include "help/w_acerca_de.h"
#include "menu/Menu.h"
#include "menu/MenuBinder.h"
#include "menu/MenuState.h"
#include "menus/m_zudevirare_frame.h"
#include "menus_de_prueba.h"
#include "platform/Help.h"
#include "support/capturador_de_direcciones.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

using rt::testing::Answers;
using rt::testing::User;

namespace {

// Opens a fresh frame for each test and keeps a weak reference to it, so marco() can turn null
// once the window is gone and TearDown has to test it.
class Ayuda : public ::testing::Test {
protected:
    void SetUp() override
    {
        registrar_ventanas_de_prueba({"w_sql_commander", "w_acerca_de", "w_mensajes"});
        // The record of openings is shared between tests, so it is emptied before the frame opens.
        aperturas().clear();
        marco_ = static_cast<w_marco_de_prueba*>(rt::Window::open_instance(std::make_unique<w_marco_de_prueba>()));
        ASSERT_NE(marco(), nullptr);
        rt::Application::process_posted();
    }
    void TearDown() override
    {
        // The other windows are closed first and the frame last. Posted work is then run before
        // the globals are reset, so that it still meets the values the test used.
        for (rt::Window* w : rt::Application::instance().open_windows())
            if (w != marco())
                w->close();
        if (w_marco_de_prueba* m = marco()) {
            m->ib_salir_sin_confirmar = true;
            m->close();
        }
        rt::Application::process_posted();
        // The tests write the version and the link addresses into globals. Resetting them keeps
        // one test's values from reaching the next.
        qz::reset_globals();
    }

    w_marco_de_prueba* marco() const { return marco_.get(); }
    rt::MenuItem* opcion(const QString& nombre) const { return marco()->menu()->find(nombre); }
    QStringList abiertas() const
    {
        QStringList out;
        for (const Apertura& a : aperturas())
            out.append(a.clase);
        return out;
    }

    rt::WeakRef<w_marco_de_prueba> marco_;
};

} // namespace

TEST_F(Ayuda, F1OpensTheHelpIndexOrSaysThereIsNone)
{
    // One folder gets an index.html and the other stays empty, which is the whole difference
    // between the two halves of the test.
    QTemporaryDir con_ayuda, sin_ayuda;
    QFile indice(QDir(con_ayuda.path()).filePath(QStringLiteral("index.html")));
    ASSERT_TRUE(indice.open(QIODevice::WriteOnly));
    indice.write("<html><body>Ayuda</body></html>");
    indice.close();
    // The help folder is a setting of the whole program, so it is saved here and put back at the
    // end, before the temporary folders are deleted.
    const QString antes = rt::Help::pages();
    capturador_de_direcciones navegador;
    {
        rt::Help::set_pages(con_ayuda.path());
        Answers usuario;
        User::key(*marco(), Qt::Key_F1);
        ASSERT_EQ(navegador.abiertas.size(), 1);
        EXPECT_TRUE(navegador.abiertas[0].endsWith(QStringLiteral("/index.html"))) << navegador.abiertas[0].toStdString();
        EXPECT_TRUE(usuario.boxes().isEmpty());
    }
    {
        rt::Help::set_pages(sin_ayuda.path());
        Answers usuario;
        usuario.box(QStringLiteral("No se encontró la ayuda del programa"), 1);
        User::key(*marco(), Qt::Key_F1);
        EXPECT_TRUE(usuario.all_used());
        // The catcher is shared by both halves, so a count still at 1 means the second F1 opened
        // nothing.
        EXPECT_EQ(navegador.abiertas.size(), 1);
    }
    rt::Help::set_pages(antes);
}

TEST_F(Ayuda, CtrlTListsEveryKeyThatAnswersOnASheetOnce)
{
    User::key(*marco(), Qt::Key_T, Qt::ControlModifier);
    rt::Window* guia = rt::Window::find_open(QStringLiteral("w_guia_de_teclas"));
    ASSERT_NE(guia, nullptr);
    auto* tabla = qobject_cast<QTableWidget*>(User::control(*guia, QStringLiteral("dw_teclas")));
    ASSERT_NE(tabla, nullptr);
    QStringList filas;
    // Each row becomes one line, "name = key", so that a single text comparison covers both
    // columns.
    for (int f = 0; f < tabla->rowCount(); ++f)
        filas.append(tabla->item(f, 0)->text() + QStringLiteral(" = ") + tabla->item(f, 1)->text());
    for (const char* fila : {"Indice de la ayuda = F1", "Consulta rápida de teclas = Ctrl+T",
                             "Mostrar o quitar ventana de Mensajes = Ctrl+M", "Cerrar la hoja activa = Ctrl+F4",
                             "Imprimir la imagen de la hoja activa = Ctrl+P", "Menú por selección = Shift+F1",
                             "Ingreso de documentos = F3", "Balance de saldos = Alt+B", "Menú Operación = Alt+I",
                             "IVA compras = Alt+C"})
        EXPECT_EQ(filas.count(QString::fromUtf8(fila)), 1) << fila << "\n" << filas.join(u'\n').toStdString();
    // These checks hold for all rows: no raw mnemonic mark in a name, and no row for a key that
    // would not answer or that belongs to another item.
    for (const QString& f : filas) {
        EXPECT_FALSE(f.contains(u'&')) << f.toStdString();
        EXPECT_FALSE(f.startsWith(QStringLiteral("Comandos SQL"))) << "Alt alone answers no key";
        EXPECT_FALSE(f.endsWith(QStringLiteral("= Ctrl+D"))) << "the hidden Ctrl+D is disabled on sheets: " << f.toStdString();
        EXPECT_NE(f, QStringLiteral("Menú Cierres = Alt+C")) << "Alt+C is the purchase book's, not the title's";
    }
    User::click(*guia, QStringLiteral("cb_cerrar"));
    EXPECT_EQ(rt::Window::find_open(QStringLiteral("w_guia_de_teclas")), nullptr);
}

// Ctrl+M works as a switch: the first press opens the panel and the second closes it. The single
// entry in abiertas() proves that the second press did not open a new one.
TEST_F(Ayuda, CtrlMShowsAndHidesTheMessagesPanelAndAltUDropsHelpDown)
{
    User::key(*marco(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_NE(rt::Window::find_open(QStringLiteral("w_mensajes")), nullptr);
    User::key(*marco(), Qt::Key_M, Qt::ControlModifier);
    // Runs the posted work before looking for the panel, so the check does not depend on whether
    // closing is finished inside the key press.
    rt::Application::process_posted();
    EXPECT_EQ(rt::Window::find_open(QStringLiteral("w_mensajes")), nullptr);
    EXPECT_EQ(abiertas(), QStringList{"w_mensajes"});

    // The toolbar button does the same.
    QAction* boton = marco()->menu_binder()->toolbar_action(QStringLiteral("m_mensajes"));
    ASSERT_NE(boton, nullptr);
    EXPECT_EQ(boton->text(), QStringLiteral("Mensajes"));
    boton->trigger();
    EXPECT_NE(rt::Window::find_open(QStringLiteral("w_mensajes")), nullptr);

    // Alt+U is Help's alone on the bar (a headless screen has no active window to take it).
    QStringList con_alt_u;
    // QKeySequence::mnemonic turns the letter after the & of a title into its Alt key, so "Ay&uda"
    // gives Alt+U. Collecting all matching titles also exposes a second one that would compete for
    // the key.
    for (QAction* titulo : marco()->main_window()->menuBar()->actions())
        if (QKeySequence::mnemonic(titulo->text()) == QKeySequence(Qt::ALT | Qt::Key_U))
            con_alt_u.append(titulo->objectName());
    EXPECT_EQ(con_alt_u, QStringList{"m_help"});
}

TEST_F(Ayuda, TheSqlConsoleOpensOnlyOnYes)
{
    const QString pregunta = QStringLiteral("La ventana de comandos SQL fue diseñada SOLO para el usuarios que saben programación "
                                            "y SQL. ¿Está seguro que desea usarla?");
    // Button 2 is No and button 1 is Yes. No goes first and must leave the list of openings empty,
    // then Yes must give exactly one window.
    for (const int boton : {2, 1}) {
        SCOPED_TRACE(boton);
        aperturas().clear();
        Answers usuario;
        usuario.box(pregunta, boton);
        EXPECT_TRUE(User::choose(*marco(), QStringLiteral("Ayuda/Comandos SQL")));
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_EQ(usuario.boxes()[0].title, QStringLiteral("Confirmación"));
        EXPECT_EQ(usuario.boxes()[0].default_button, 2) << "Enter answers No";
        EXPECT_EQ(abiertas(), boton == 1 ? QStringList{"w_sql_commander"} : QStringList());
        // Reading element 0 makes sense in the Yes case alone, as No leaves nothing recorded.
        if (boton == 1) {
            EXPECT_FALSE(aperturas()[0].es_hoja) << "a plain open, not through the sheet manager";
        }
    }
    EXPECT_EQ(marco()->menu()->item_for_shortcut(512), nullptr) << "Alt alone reaches no item";
}

TEST_F(Ayuda, IndexReviewVersionCheckAndAboutCallWhatTheySay)
{
    // A known version is set first because both functions receive it, and the recorded calls
    // include the argument: "f_mejorar_rendimiento(2.25.0423a)".
    qz::gs_version = QStringLiteral("2.25.0423a");
    FuncionesDePrueba funciones({"f_mejorar_rendimiento", "f_verificar_nuevas_versiones"});
    const QString pregunta = QStringLiteral("La mejora de rendimiento revisa los índices de la base de datos\r\n"
                                            "para tratar de crear un mejor plan de ejecución.\r\n\r\n"
                                            "Si lo anterior le suena a idioma chino, es probable que no la necesite\r\n"
                                            "¿Desea ejecutarla?");
    {
        Answers usuario;
        usuario.box(pregunta, 2);
        EXPECT_TRUE(User::choose(*marco(), QStringLiteral("Ayuda/Mejora de rendimiento")));
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_EQ(usuario.boxes()[0].title, QStringLiteral("Mensaje"));
        EXPECT_EQ(usuario.boxes()[0].default_button, 2);
        EXPECT_TRUE(funciones.llamadas.isEmpty()) << "No calls nothing";
        // The same Answers object takes a second reply, so the question is asked twice in this
        // block: No must call nothing and Yes must make one call.
        usuario.box(pregunta, 1);
        EXPECT_TRUE(User::choose(*marco(), QStringLiteral("Ayuda/Mejora de rendimiento")));
        EXPECT_EQ(funciones.llamadas, QStringList{"f_mejorar_rendimiento(2.25.0423a)"});
    }
    {
        // No question, also without a company.
        Answers usuario;
        // Removes the call recorded by the previous block, so the comparison below sees just the
        // version check.
        funciones.llamadas.clear();
        EXPECT_TRUE(User::choose(*marco(), QStringLiteral("Ayuda/Verificar si hay nuevas versiones")));
        EXPECT_EQ(funciones.llamadas, QStringList{"f_verificar_nuevas_versiones(2.25.0423a)"});
        EXPECT_TRUE(usuario.boxes().isEmpty());
    }
    EXPECT_TRUE(User::choose(*marco(), QStringLiteral("Ayuda/Acerca...")));
    EXPECT_EQ(abiertas(), QStringList{"w_acerca_de"});
}

// Pairs each link item with the global that holds its address and gives every global a different
// one, so an item wired to the wrong global is noticed. The list of opened addresses grows by one
// per item and is compared whole each time, which also checks the order.
TEST_F(Ayuda, EachLinkOpensItsOwnAddressInTheBrowser)
{
    struct Caso {
        const char* opcion;
        QString* direccion;
    };
    const Caso casos[] = {
        {"m_portalsat", &qz::gs_url_portal_sat},
        {"m_declaraguate", &qz::gs_url_declaraguate},
        {"m_facturaelectronica", &qz::gs_url_factura_electronica},
        {"m_legislacion", &qz::gs_url_legislacion},
        {"m_sitiooficialdequarzelocontador", &qz::gs_url_sitio_oficial},
        {"m_sitiooficialdelfabricante", &qz::gs_url_fabricante},
        {"m_forodeusuariosdequarzelocontador", &qz::gs_url_foro},
        {"m_tengounpindesoporte", &qz::gs_url_pin_soporte},
    };
    int n = 0;
    // arg replaces both %1 marks with the same number, so the first address has 1 in its host name
    // and in its query, and the eighth has 8.
    for (const Caso& c : casos)
        *c.direccion = QStringLiteral("https://enlace%1.quarzelo.test/ruta?x=%1").arg(++n);
    capturador_de_direcciones navegador;
    Answers usuario;
    // Links work with no company open, whatever the rights.
    auto* menu = dynamic_cast<m_zudevirare_frame*>(marco()->menu());
    ASSERT_NE(menu, nullptr);
    menu->of_habilitar_sql(false);
    menu->of_habilitar_administracion(false);
    menu->of_habilitar_configuracion(false);
    rt::MenuState::apply_company_state(*marco()->menu(), false);
    QStringList esperadas;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.opcion);
        rt::MenuItem* item = opcion(QString::fromUtf8(c.opcion));
        ASSERT_NE(item, nullptr);
        // The hidden item refuses activate, so its script is fired directly. Its address therefore
        // still has to appear in the list, like the others.
        const bool oculta = QByteArray(c.opcion) == "m_tengounpindesoporte";
        EXPECT_EQ(item->activate(), !oculta) << "the PIN page is hidden and disabled";
        if (oculta)
            item->trigger_event(QStringLiteral("clicked"));
        esperadas.append(*c.direccion);
        EXPECT_EQ(navegador.abiertas, esperadas);
    }
    // Choosing one again opens it again.
    EXPECT_TRUE(opcion(QStringLiteral("m_portalsat"))->activate());
    // Eight addresses from the table plus the repeated one make 9. The shop item below must leave
    // that number alone.
    EXPECT_EQ(navegador.abiertas.size(), 9);
    EXPECT_EQ(navegador.abiertas.last(), qz::gs_url_portal_sat);

    // The shop does nothing at all.
    opcion(QStringLiteral("m_compras"))->trigger_event(QStringLiteral("clicked"));
    EXPECT_EQ(navegador.abiertas.size(), 9);
    EXPECT_TRUE(usuario.boxes().isEmpty());
}

// Puts one unusable address after another into the same global and expects a message instead of a
// browser. Blank text counts as not configured, while a file path, a script or a host name without
// http or https is refused by quoting it.
TEST_F(Ayuda, ALinkWithoutAWebAddressSaysSoAndOpensNothing)
{
    capturador_de_direcciones navegador;
    const struct {
        const char* direccion;
        const char* mensaje;
    } casos[] = {
        {"", "Dirección no configurada"},
        {"   ", "Dirección no configurada"},
        {"file:///etc/passwd", "La dirección «file:///etc/passwd» no es una dirección web (http o https)."},
        {"javascript:alert(1)", "La dirección «javascript:alert(1)» no es una dirección web (http o https)."},
        {"portal.sat.gob.gt", "La dirección «portal.sat.gob.gt» no es una dirección web (http o https)."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.direccion);
        qz::gs_url_legislacion = QString::fromUtf8(c.direccion);
        Answers usuario;
        usuario.box(QString::fromUtf8(c.mensaje), 1);
        // activate answers true even though no address is opened, because the item ran and
        // reported the problem in a box.
        EXPECT_TRUE(opcion(QStringLiteral("m_legislacion"))->activate());
        EXPECT_TRUE(usuario.all_used());
    }
    // Checked after the loop with one catcher, so it covers all five addresses.
    EXPECT_TRUE(navegador.abiertas.isEmpty());
}

TEST_F(Ayuda, TheLinksDropDownOnTheToolbarInTwoColumns)
{
    QAction* enlaces = marco()->menu_binder()->toolbar_action(QStringLiteral("m_enlacesrecomendados"));
    ASSERT_NE(enlaces, nullptr);
    const rt::Menu::ToolbarButton* boton = nullptr;
    // boton points into this list, so the list has to stay alive and unchanged until the last use
    // of the pointer.
    const QList<rt::Menu::ToolbarButton> botones = marco()->menu()->toolbar_buttons();
    for (const rt::Menu::ToolbarButton& b : botones)
        if (b.item->name() == u"m_enlacesrecomendados")
            boton = &b;
    ASSERT_NE(boton, nullptr);
    // The palette is compared as a list of names, so a missing button, an extra one or a different
    // order each fail.
    QStringList paleta;
    for (const rt::MenuItem* i : boton->palette)
        paleta.append(i->name());
    EXPECT_EQ(paleta, (QStringList{"m_portalsat", "m_declaraguate", "m_facturaelectronica", "m_legislacion",
                                   "m_forodeusuariosdequarzelocontador", "m_sitiooficialdequarzelocontador",
                                   "m_sitiooficialdelfabricante"}))
        << "in toolbar order; the shop and the PIN page have no button";
    EXPECT_EQ(boton->item->palette_columns(), 2);
}

// Support asks for the log: the About window says where it is, or that there is none.
TEST(AcercaDe, NamesTheLogFile)
{
    QTemporaryDir dir;
    const QString registro = dir.filePath(QStringLiteral("quarzelo.log"));
    // The pass with a log comes first and ends with stop, so the second pass also shows that the
    // window no longer names a file once logging has ended.
    for (const bool con_registro : {true, false}) {
        SCOPED_TRACE(con_registro);
        if (con_registro) {
            ASSERT_TRUE(rt::LogFile::start(registro));
        }
        // The window itself: the menu tests stand other windows in for it by its name.
        auto* w = dynamic_cast<w_acerca_de*>(rt::Window::open_instance(std::make_unique<w_acerca_de>()));
        ASSERT_NE(w, nullptr);
        // Just the end of the text is compared, since the log line comes last and what stands
        // before it is not this test's concern.
        EXPECT_TRUE(w->st_datos()->text().endsWith(con_registro ? QStringLiteral("\nRegistro: ") + registro
                                                                 : QStringLiteral("\nRegistro: solo la salida de errores")))
            << w->st_datos()->text().toStdString();
        w->close();
        rt::Application::process_posted();
        // The log is stopped after the window has closed and before the temporary folder is
        // removed, so the file is not in use when it is deleted.
        rt::LogFile::stop();
    }
}
