/*
 * Opens the news panel beside a test frame and follows it from layout through download to clicks
 * on links, with a local HTTP server in place of the forum. Opening only posts the request; the
 * reply comes in through the event loop, and ib_terminado turns true once the page is shown. Until
 * then the panel refuses to close, so a test waits with esperar_pagina before closing it. The
 * forum and support addresses and the screen width are shared by the whole process, so the fixture
 * sets and restores them around each test.
 */
#include "DialogosTest.h"
#include "capturador_de_enlaces.h"
#include "quarzmain/services/servidor_http_de_prueba.h"
#include "w_marco_de_prueba.h"

#include "app/globals.h"
#include "core/FunctionRegistry.h"
#include "dialogs/n_colocacion_lateral.h"
#include "dialogs/n_pagina_de_noticias.h"
#include "dialogs/u_dw_noticias.h"
#include "dialogs/w_mensajes.h"
#include "services/n_master_foro_rss.h"
#include "services/nvo_share_foro_rss.h"
#include "win/Units.h"

#include <QLabel>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <memory>
#include <optional>

using namespace dialogos;

namespace {

// Kept outside the fixture because the function registered in SetUp is not removed in TearDown; a
// capture of the fixture would outlive it.
QStringList g_abiertas_por_f_abrir_url;

class PanelDeMensajesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sends requests straight to the local server, whatever proxy the machine has configured.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        pantalla_ = n_colocacion_lateral::ancho_de_pantalla();
        g_abiertas_por_f_abrir_url.clear();
        rt::FunctionRegistry::instance().register_function(QStringLiteral("f_abrir_url"), [](const rt::Args& a) {
            g_abiertas_por_f_abrir_url << a.value(0).string_or();
            return rt::Value(std::int16_t(1));
        });
        servidor.responder(QStringLiteral("/rss"), feed(QStringLiteral("rss_normal.xml")));
        w_mensajes::set_url_foro(servidor.url(QStringLiteral("/rss")));
        w_mensajes::set_url_soporte(QString());
    }

    void TearDown() override
    {
        // Asks the weak reference because a test may already have closed the panel, and then the
        // plain pointer must not be used.
        if (rt::Window* p = panel_ref.get()) {
            // The panel refuses to close while its request is running, so a test that ended early
            // has to wait here first.
            User::wait_until([&] { return panel->ib_terminado; });
            p->close();
        }
        if (marco)
            marco->close();
        // Cleared because one test calls TearDown inside its loop and the framework calls it again
        // at the end; the second call must find nothing to close.
        marco = nullptr;
        panel = nullptr;
        panel_ref.reset();
        rt::Application::process_posted();
        n_colocacion_lateral::set_ancho_de_pantalla(pantalla_);
        w_mensajes::set_url_foro(QString());
        w_mensajes::set_url_soporte(QString());
    }

    // Opens the panel as the frame does: the frame as the parameter and as the parent.
    void abrir(std::optional<int> pantalla = 1280, int ancho_del_marco = 20000)
    {
        n_colocacion_lateral::set_ancho_de_pantalla(pantalla);
        marco = static_cast<w_marco_de_prueba*>(
            rt::Window::open_instance(std::make_unique<w_marco_de_prueba>(ancho_del_marco)));
        ASSERT_TRUE(marco);
        panel = dynamic_cast<w_mensajes*>(
            rt::Window::open_with_parm(QStringLiteral("w_mensajes"), rt::Value(static_cast<rt::Object*>(marco)), marco));
        ASSERT_TRUE(panel);
        panel_ref = panel;
    }

    // Runs the event loop while waiting, without which the reply would never be handled; running
    // out of time fails the test.
    void esperar_pagina() { ASSERT_TRUE(User::wait_until([&] { return panel->ib_terminado; })); }
    QString texto() const { return panel->wb_1()->toPlainText(); }

    QStringList enlaces() const
    {
        QStringList out;
        // Walks the laid-out document rather than the HTML, so it sees the links a user could
        // click. A link split into several fragments, by bold text for example, is listed once,
        // and the order is that of the page.
        for (QTextBlock b = panel->wb_1()->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (const QString href = it.fragment().charFormat().anchorHref(); !href.isEmpty() && !out.contains(href))
                    out << it.fragment().charFormat().anchorHref();
        return out;
    }

    // Declared first, so the zone is set before the other members are built and stays until they
    // are gone; the page's dates depend on it.
    ZonaDeGuatemala zona;
    servidor_http_de_prueba servidor;
    capturador_de_enlaces navegador;
    w_marco_de_prueba* marco = nullptr;
    w_mensajes* panel = nullptr;
    rt::WeakRef<rt::Window> panel_ref;

private:
    std::optional<int> pantalla_;
};

// Checks the layout sums on plain numbers, without opening a window. The arguments are the screen,
// frame and panel widths, then the list's left edge (32), its width and the forum button's width
// (544).
TEST(DisposicionDelPanelTest, AnchoYLugarSegunLaPantalla)
{
    struct Caso {
        const char* nombre;
        std::optional<int> pantalla;
        int marco, panel, lista;
        int ancho, x, ancho_lista;
        std::optional<QString> columnas;
        int x_foro;
    };
    // On a narrow screen the panel and the list shrink to three quarters: 4000 gives 3000, 3600
    // gives 2700, and 1714 gives 1285.5, rounded to 1286. The columns then take 85 % of the list,
    // 2700 to 2295 and 1224 to 1040.4. On a wide screen they get no new width, hence nullopt. The
    // button ends where the list ends: 32 + 2700 - 544 = 2188.
    const QList<Caso> casos = {
        // The worked example: a frame 20000 wide, a panel designed 4000 wide.
        {"ejemplo_ancha", 1280, 20000, 4000, 3600, 4000, 20000 - 110 - 4000, 3600, std::nullopt, 32 + 3600 - 544},
        {"ejemplo_angosta", 800, 20000, 4000, 3600, 3000, 20000 - 80 - 3000, 2700, QStringLiteral("2295"), 32 + 2700 - 544},
        {"1025_ancha", 1025, 6000, 1714, 1632, 1714, 6000 - 110 - 1714, 1632, std::nullopt, 32 + 1632 - 544},
        {"1024_angosta", 1024, 6000, 1714, 1632, 1286, 6000 - 80 - 1286, 1224, QStringLiteral("1040.4"), 32 + 1224 - 544},
        {"nula_ancha", std::nullopt, 6000, 1714, 1632, 1714, 4176, 1632, std::nullopt, 1120},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const w_mensajes::Disposicion d = w_mensajes::of_disponer(c.pantalla, c.marco, c.panel, 32, c.lista, 544);
        EXPECT_EQ(d.ancho, c.ancho);
        EXPECT_EQ(d.x, c.x);
        EXPECT_EQ(d.ancho_lista, c.ancho_lista);
        EXPECT_EQ(d.ancho_columnas, c.columnas);
        EXPECT_EQ(d.x_foro, c.x_foro);
    }
}

TEST_F(PanelDeMensajesTest, SeColocaJuntoAlMarcoYSeAngostaEnPantallaAngosta)
{
    struct Caso {
        const char* nombre;
        std::optional<int> pantalla;
        int ancho, x, ancho_lista;
        const char* columnas;
    };
    // Repeats those sums on a real panel. On a wide screen the columns are not resized, and
    // describe then answers "?".
    for (const Caso& c : {Caso{"1024", 1024, 1286, 6000 - 80 - 1286, 1224, "1040.4"},
                          Caso{"1025", 1025, 1714, 6000 - 110 - 1714, 1632, "?"},
                          Caso{"nula", std::nullopt, 1714, 6000 - 110 - 1714, 1632, "?"}}) {
        SCOPED_TRACE(c.nombre);
        abrir(c.pantalla, 6000);
        EXPECT_EQ(panel->widget()->width(), rt::Units::to_px_x(c.ancho));
        // Measured from the frame's client area, under its menu bar and toolbar.
        ASSERT_NE(panel->frame_client(), nullptr);
        const QPoint lugar = panel->widget()->pos() - panel->frame_client()->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(lugar.x(), rt::Units::to_px_x(c.x));
        EXPECT_EQ(lugar.y(), rt::Units::to_px_y(455));
        EXPECT_EQ(panel->dw_m()->widget()->width(), rt::Units::to_px_x(c.ancho_lista));
        for (const char* columna : {"texto", "grupo", "descripcion"})
            EXPECT_EQ(panel->dw_m()->describe(QString::fromLatin1(columna) + QStringLiteral(".width")), QString::fromLatin1(c.columnas));
        // The forum button's right edge is flush with the list's.
        EXPECT_EQ(panel->pb_foro()->geometry().right(), rt::Units::to_px_x(32 + c.ancho_lista - 544) + panel->pb_foro()->width() - 1);
        // The page fits inside the panel.
        EXPECT_LE(panel->wb_1()->geometry().right(), panel->widget()->width());
        // The list takes part in the layout although it is hidden and has no rows.
        EXPECT_FALSE(panel->dw_m()->is_visible());
        EXPECT_EQ(panel->dw_m()->row_count(), 0);
        // Each round needs a fresh frame and panel. TearDown also clears the forum address, so
        // SetUp must follow it before the next opening.
        TearDown();
        SetUp();
    }
}

TEST_F(PanelDeMensajesTest, ColoresYNit)
{
    abrir();
    EXPECT_EQ(panel->widget()->palette().color(QPalette::Window), QColor(0xBA, 0xE2, 0xF6));
    EXPECT_EQ(panel->st_nit()->palette().color(QPalette::Window), QColor(0xBA, 0xE2, 0xF6));
    EXPECT_EQ(panel->st_nit()->palette().color(QPalette::WindowText), QColor(0x1F, 0x26, 0x69));
    EXPECT_EQ(panel->st_nit()->text(), QStringLiteral("NIT:")) << "sin NIT queda el texto de diseño";
    esperar_pagina();
    // Closing works here because the page has arrived. The posted events are run before opening
    // again, since opening a panel that still exists returns the same one.
    panel->close();
    rt::Application::process_posted();

    // Changed between two openings, because the panel puts the number in its label when it opens.
    qz::gs_nit_empresa = QStringLiteral("1234567-8");
    panel = dynamic_cast<w_mensajes*>(
        rt::Window::open_with_parm(QStringLiteral("w_mensajes"), rt::Value(static_cast<rt::Object*>(marco)), marco));
    ASSERT_TRUE(panel);
    // Both must follow the new panel: TearDown waits through panel but closes through panel_ref.
    panel_ref = panel;
    EXPECT_EQ(panel->st_nit()->text(), QStringLiteral("NIT: 1234567-8"));
}

TEST_F(PanelDeMensajesTest, PideLasNoticiasDespuesDeAbrirseSinDetenerAlUsuario)
{
    abrir();
    EXPECT_TRUE(servidor.pedidas().isEmpty()) << "la petición corre después de abrir";
    EXPECT_FALSE(panel->ib_terminado);
    EXPECT_EQ(panel->iw_frame(), marco);
    ASSERT_TRUE(panel->inv_share());
    EXPECT_EQ(panel->inv_share()->iw_ventana.get(), panel);
    EXPECT_EQ(panel->inv_share()->is_evento, QStringLiteral("ue_terminar_recuperacion"));
    EXPECT_EQ(panel->inv_master()->inv_share(), panel->inv_share());
    // Until the page is shown the panel refuses to close, silently.
    EXPECT_FALSE(panel->close());
    EXPECT_TRUE(panel->is_open());
    // This starts the posted request but does not finish it, because the reply still has to come
    // through the network.
    rt::Application::process_posted();
    EXPECT_FALSE(panel->ib_terminado) << "la respuesta llega por el ciclo de eventos";
    esperar_pagina();
    EXPECT_EQ(servidor.pedidas(), QStringList{QStringLiteral("/rss")});

    const QString t = texto();
    EXPECT_TRUE(t.contains(QStringLiteral("Cierre fiscal 2023 & apertura 2024")));
    EXPECT_TRUE(t.contains(QStringLiteral("Retenciones de ISR")));
    EXPECT_FALSE(t.contains(QStringLiteral("Sexta noticia")));
    EXPECT_TRUE(t.contains(QStringLiteral("maría lópez")));
    EXPECT_TRUE(t.contains(QStringLiteral("(05/03/2024)")));
    // The second address comes from a link inside the first item's description; the others belong
    // to the five titles.
    EXPECT_EQ(enlaces(), QStringList({"https://foro.example/t/cierre-fiscal/101", "https://foro.example/guia",
                                      "https://foro.example/t/iva/102", "https://foro.example/t/respaldo/103",
                                      "https://foro.example/t/conciliacion/104", "https://foro.example/t/isr/105"}));
    EXPECT_TRUE(panel->close());
    EXPECT_TRUE(g_abiertas_por_f_abrir_url.isEmpty());
    EXPECT_TRUE(navegador.abiertos.isEmpty());
}

TEST_F(PanelDeMensajesTest, SoloUnaPeticionFallidaDiceQueNoHayNoticiasYElPanelSePuedeCerrar)
{
    // Three different failures: a feed that is not well formed, a well-formed feed sent with
    // status 500, which must be refused for its status alone, and an HTML page that does not parse
    // as XML.
    servidor.responder(QStringLiteral("/roto"), feed(QStringLiteral("rss_roto.xml")));
    servidor.responder(QStringLiteral("/error"), "<?xml version=\"1.0\"?><rss><channel><item><title>Error</title></item></channel></rss>", 500);
    servidor.responder(QStringLiteral("/html"), "<!DOCTYPE html><html><body>Mantenimiento<br></body></html>");
    QString cerrado;
    {
        // The server goes away at the end of this block, so its address is valid but nobody
        // listens there any more.
        servidor_http_de_prueba otro;
        cerrado = otro.url(QStringLiteral("/rss"));
    }
    // A blank address leaves the page empty with no message; an address that is set but brings no
    // usable feed shows the no-news text.
    const struct {
        QString url;
        bool fallo;
    } casos[] = {
        // Without an address nothing was fetched, so nothing failed.
        {QString(), false},
        {QStringLiteral("  "), false},
        {QStringLiteral("no es una dirección"), true},
        {cerrado, true},
        {servidor.url(QStringLiteral("/roto")), true},
        {servidor.url(QStringLiteral("/error")), true},
        {servidor.url(QStringLiteral("/html")), true},
    };
    for (const auto& [url, fallo] : casos) {
        SCOPED_TRACE(url.toStdString());
        w_mensajes::set_url_foro(url);
        abrir();
        esperar_pagina();
        EXPECT_EQ(texto().contains(n_pagina_de_noticias::sin_noticias), fallo);
        if (!fallo) {
            EXPECT_EQ(texto().trimmed(), QString());
        }
        // The body sent with status 500 has an item titled "Error", which must not reach the page.
        EXPECT_FALSE(texto().contains(QStringLiteral("Error")));
        EXPECT_TRUE(panel->close());
        marco->close();
        marco = nullptr;
        rt::Application::process_posted();
    }
}

TEST_F(PanelDeMensajesTest, UnServidorQueCallaTerminaPorTiempoYElPanelSePuedeCerrar)
{
    servidor.callar(QStringLiteral("/lento"));
    w_mensajes::set_url_foro(servidor.url(QStringLiteral("/lento")));
    abrir();
    // Shorter limits than the program's, before the posted request starts.
    panel->inv_master()->of_set_tiempos(0, 300, 300, 300);
    // Waits until the request has reached the server, so that what runs out is the wait for an
    // answer and not the connection.
    ASSERT_TRUE(User::wait_until([&] { return !servidor.pedidas().isEmpty(); }));
    EXPECT_FALSE(panel->ib_terminado);
    EXPECT_FALSE(panel->close());
    esperar_pagina();
    EXPECT_EQ(panel->inv_share()->ii_resultado, -4);
    EXPECT_TRUE(texto().contains(n_pagina_de_noticias::sin_noticias));
    EXPECT_TRUE(panel->close());
}

TEST_F(PanelDeMensajesTest, FeedsDeOtrasCodificacionesYConTrampas)
{
    servidor.responder(QStringLiteral("/latin1"), feed(QStringLiteral("rss_latin1.xml")));
    servidor.responder(QStringLiteral("/peligroso"), feed(QStringLiteral("rss_peligroso.xml")));
    w_mensajes::set_url_foro(servidor.url(QStringLiteral("/latin1")));
    abrir();
    esperar_pagina();
    EXPECT_TRUE(texto().contains(QStringLiteral("Feliz Año Nuevo, señores contadores")));
    EXPECT_TRUE(texto().contains(QStringLiteral("josé muñoz")));
    panel->close();
    rt::Application::process_posted();

    w_mensajes::set_url_foro(servidor.url(QStringLiteral("/peligroso")));
    panel = dynamic_cast<w_mensajes*>(
        rt::Window::open_with_parm(QStringLiteral("w_mensajes"), rt::Value(static_cast<rt::Object*>(marco)), marco));
    ASSERT_TRUE(panel);
    panel_ref = panel;
    esperar_pagina();
    // Markup in a title shows as text; every link left on the page is a web link.
    EXPECT_TRUE(texto().contains(QStringLiteral("<script>alert('titulo')</script><b>Oferta</b>")));
    for (const QString& enlace : enlaces())
        EXPECT_TRUE(enlace.startsWith(QStringLiteral("https://"))) << enlace.toStdString();
    // Only one web link remains in the hostile feed, and its &amp; is read back as a plain &.
    EXPECT_EQ(enlaces(), QStringList{QStringLiteral("https://foro.example/ok?a=1&b=2")});
}

TEST_F(PanelDeMensajesTest, LosEnlacesDeLaPaginaSeAbrenEnElNavegador)
{
    abrir();
    esperar_pagina();
    // A click on the first title, where the page draws it.
    QTextBrowser* wb = panel->wb_1();
    // Gives the view a known size so that the first title lies in its visible part; cursorRect
    // below returns viewport coordinates, which is why the click goes to the viewport.
    wb->resize(360, 500);
    const QString titulo = QStringLiteral("Cierre fiscal");
    QTextCursor cursor = wb->document()->find(titulo);
    ASSERT_FALSE(cursor.isNull());
    // Moves two characters into the match, so the click lands within the link and not on its edge.
    cursor.setPosition(cursor.selectionStart() + 2);
    const QPoint donde = wb->cursorRect(cursor).center();
    User::click(wb->viewport(), donde);
    EXPECT_EQ(navegador.abiertos, QStringList{QStringLiteral("https://foro.example/t/cierre-fiscal/101")});
    EXPECT_TRUE(texto().contains(titulo)) << "el panel sigue mostrando la página";
}

TEST_F(PanelDeMensajesTest, ElFiltroDeNavegacion)
{
    abrir();
    esperar_pagina();
    struct Caso {
        QString direccion;
        bool sigue;
        QString abierta; // what reaches the user's browser
    };
    // True lets the view load the address itself; false stops it, and only web addresses are then
    // passed to the browser. The data:text/html mark counts even behind about:blank#, but only in
    // lower case: the https address with DATA:TEXT/HTML; in its query goes to the browser like any
    // other. The javascript and file addresses are stopped and opened nowhere, and an empty
    // address is let through.
    const QList<Caso> casos = {
        {QStringLiteral("data:text/html;charset=utf-8,<p>x</p>"), true, {}},
        {QStringLiteral("about:blank#data:text/html;"), true, {}},
        {QStringLiteral("https://foro.example/t/1"), false, QStringLiteral("https://foro.example/t/1")},
        {QStringLiteral("https://foro.example/?q=DATA:TEXT/HTML;"), false, QStringLiteral("https://foro.example/?q=DATA:TEXT/HTML;")},
        {QStringLiteral("javascript:alert(1)"), false, {}},
        {QStringLiteral("file:///etc/passwd"), false, {}},
        {QString(), true, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.direccion.toStdString());
        // The recorder is shared by the whole loop, so without this a case would also see the
        // addresses of earlier ones.
        navegador.abiertos.clear();
        EXPECT_EQ(panel->of_navegar(c.direccion), c.sigue);
        EXPECT_EQ(navegador.abiertos, c.abierta.isEmpty() ? QStringList{} : QStringList{c.abierta});
    }
}

TEST_F(PanelDeMensajesTest, ElBotonDelForoYLaListaOculta)
{
    abrir();
    esperar_pagina();
    User::click(panel->pb_foro());
    EXPECT_TRUE(g_abiertas_por_f_abrir_url.isEmpty()) << "sin dirección configurada no abre nada";
    // Set while the panel is already open, which shows that the button reads the address at the
    // click.
    w_mensajes::set_url_soporte(QStringLiteral("https://foro.example/soporte"));
    User::click(panel->pb_foro());
    EXPECT_EQ(g_abiertas_por_f_abrir_url, QStringList{QStringLiteral("https://foro.example/soporte")});

    // The list: a click on a row's title or a double-click on a row opens its link; a row
    // without a link opens nothing; a double-click outside the rows does nothing to see.
    g_abiertas_por_f_abrir_url.clear();
    u_dw_noticias* dw = panel->dw_m();
    // Inserting at 0 adds the row at the end, so con still names the row with the link after the
    // second insert.
    const int con = dw->insert_row(0);
    dw->set_item(con, QStringLiteral("texto"), QStringLiteral("Una noticia"));
    dw->set_item(con, QStringLiteral("link"), QStringLiteral("https://foro.example/t/9"));
    const int sin = dw->insert_row(0);
    // Two of these five events open the link: the click on the title column and the double-click
    // on the row. The click on grupo, the row without a link and row 0, which stands for no row,
    // open nothing.
    dw->trigger_event(QStringLiteral("clicked"), {rt::Value(con), rt::Value("texto")});
    dw->trigger_event(QStringLiteral("clicked"), {rt::Value(con), rt::Value("grupo")});
    dw->trigger_event(QStringLiteral("clicked"), {rt::Value(sin), rt::Value("texto")});
    dw->trigger_event(QStringLiteral("doubleclicked"), {rt::Value(con), rt::Value("descripcion")});
    dw->trigger_event(QStringLiteral("doubleclicked"), {rt::Value(0), rt::Value("")});
    rt::Application::process_posted();
    EXPECT_EQ(g_abiertas_por_f_abrir_url, QStringList({"https://foro.example/t/9", "https://foro.example/t/9"}));
    EXPECT_TRUE(panel->is_open());
}

TEST_F(PanelDeMensajesTest, SoloHayUnPanel)
{
    abrir();
    // Opened again while the first request is still under way: the same panel comes back, and the
    // server sees one request in all.
    EXPECT_EQ(rt::Window::open_with_parm(QStringLiteral("w_mensajes"), rt::Value(static_cast<rt::Object*>(marco)), marco), panel);
    esperar_pagina();
    EXPECT_EQ(servidor.pedidas().size(), 1);
}

} // namespace
