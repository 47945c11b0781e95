/*
 * Drives n_master_foro_rss against a local HTTP server and checks what it leaves in the shared
 * status object and when it tells the window. The status object carries the window and the event
 * name in, and the body, result, error code and error text out. A fetch returns 1 at once and its
 * outcome arrives later through the event loop, so the tests pump events until the window's
 * counter moves or the body fills. The fixture wires server, window, status object and fetcher
 * together before each test.
 */
#include "services/n_master_foro_rss.h"
#include "services/n_peticion_web.h"
#include "services/nvo_share_foro_rss.h"
#include "servidor_http_de_prueba.h"

#include "win/Window.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QNetworkReply>

#include <functional>
#include <memory>

namespace {

const QByteArray k_rss = R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0" xmlns:dc="http://purl.org/dc/elements/1.1/">
<channel><title>Foro</title>
<item><title>Cierre de año</title><link>https://foro.example/t/1</link>
<description>Pasos del cierre</description><pubDate>Tue, 05 Mar 2024 14:30:00 GMT</pubDate>
<dc:creator>Soporte</dc:creator></item>
</channel></rss>)";

// Cut off inside the title element, so it is not well-formed XML.
const QByteArray k_roto = "<rss version=\"2.0\"><channel><item><title>sin cerrar";

// The window that waits for the fetch: it counts the completion events and copies what the
// status object held at that moment.
class w_espera : public rt::Window {
public:
    w_espera()
    {
        set_class_name(QStringLiteral("w_espera"));
        // The count goes up before the callback runs, so a callback that destroys the fetcher
        // still leaves the notice counted.
        define_event(QStringLiteral("ue_terminar_recuperacion"), [this](const rt::Args&) {
            ++avisos;
            if (al_avisar)
                al_avisar();
            return rt::Value();
        });
    }
    int avisos = 0;
    std::function<void()> al_avisar;
};

class ForoRssTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        ASSERT_TRUE(servidor.escuchando());
        share.iw_ventana = &ventana;
        share.is_evento = QStringLiteral("ue_terminar_recuperacion");
        foro = std::make_unique<n_master_foro_rss>();
        EXPECT_EQ(foro->of_set_share(&share), 1);
    }

    // Fetches and waits for the completion event.
    void recuperar(const QString& direccion, int avisos_esperados = 1)
    {
        // Taken before the call so that the checks are relative: with avisos at 1 and one more
        // expected, the wait ends at 2.
        const int antes = ventana.avisos;
        EXPECT_EQ(foro->of_recuperar_url(direccion), 1);
        EXPECT_EQ(ventana.avisos, antes) << "la recuperación no debe esperar la respuesta";
        ASSERT_TRUE(esperar_hasta([&] { return ventana.avisos >= antes + avisos_esperados; }));
    }

    // The order matters: members are destroyed in reverse, so the fetcher goes first, while the
    // status object and window it was given still exist.
    servidor_http_de_prueba servidor;
    w_espera ventana;
    nvo_share_foro_rss share;
    std::unique_ptr<n_master_foro_rss> foro;
};

TEST_F(ForoRssTest, EntregaElCuerpoTalComoLlegaYAvisaUnaVez)
{
    struct Caso {
        const char* ruta;
        QByteArray cuerpo;
    };
    // The fetcher does not judge the body: a feed, broken XML and an empty body all count as
    // success.
    for (const Caso& c : {Caso{"/rss", k_rss}, Caso{"/roto", k_roto}, Caso{"/vacio", QByteArray()}}) {
        SCOPED_TRACE(c.ruta);
        servidor.responder(QString::fromLatin1(c.ruta), c.cuerpo);
        ventana.avisos = 0;
        // These stale values make the zero code and empty text below prove that the fetch cleared
        // them.
        share.ii_codigo_error = 99;
        share.is_mensaje_error = QStringLiteral("anterior");
        recuperar(servidor.url(QString::fromLatin1(c.ruta)));
        EXPECT_EQ(share.iblb_respuesta, c.cuerpo);
        EXPECT_GE(share.ii_resultado, 0);
        EXPECT_EQ(share.ii_codigo_error, 0);
        EXPECT_TRUE(share.is_mensaje_error.isEmpty());
        // No second event comes later.
        QCoreApplication::processEvents();
        EXPECT_EQ(ventana.avisos, 1);
    }
    // One request per fetch, in call order, so there was no retry.
    EXPECT_EQ(servidor.pedidas(), QStringList({"/rss", "/roto", "/vacio"}));
}

TEST_F(ForoRssTest, UnServidorQueCallaAgotaElTiempoYSeInforma)
{
    servidor.callar(QStringLiteral("/lento"));
    foro->of_set_tiempos(0, 400, 400, 300);
    QElapsedTimer reloj;
    reloj.start();
    recuperar(servidor.url(QStringLiteral("/lento")));
    // This is half of what esperar_hasta allows, so passing means the fetcher gave up by itself
    // and not that the test's own wait ran out.
    EXPECT_LT(reloj.elapsed(), 5000);
    EXPECT_LT(share.ii_resultado, 0);
    EXPECT_EQ(share.ii_resultado, n_peticion_web::tiempo_agotado);
    EXPECT_EQ(share.ii_codigo_error, QNetworkReply::TimeoutError);
    EXPECT_FALSE(share.is_mensaje_error.isEmpty());
    EXPECT_EQ(ventana.avisos, 1);
}

TEST_F(ForoRssTest, LosFallosDejanCodigoYTextoYElSiguienteExitoLosBorra)
{
    // A status of 500 counts as a failure, yet the body that came with it is still handed over.
    servidor.responder(QStringLiteral("/error"), "<html>Error interno</html>", 500);
    recuperar(servidor.url(QStringLiteral("/error")));
    EXPECT_LT(share.ii_resultado, 0);
    EXPECT_NE(share.ii_codigo_error, 0);
    EXPECT_FALSE(share.is_mensaje_error.isEmpty());
    EXPECT_EQ(share.iblb_respuesta, QByteArray("<html>Error interno</html>"));

    servidor.responder(QStringLiteral("/rss"), k_rss);
    recuperar(servidor.url(QStringLiteral("/rss")));
    EXPECT_GE(share.ii_resultado, 0);
    EXPECT_EQ(share.ii_codigo_error, 0);
    EXPECT_TRUE(share.is_mensaje_error.isEmpty());
    EXPECT_EQ(share.iblb_respuesta, k_rss);
}

TEST_F(ForoRssTest, SinServidorEscuchandoFallaSinEsperar)
{
    QString cerrado;
    {
        // The inner server takes a free port and gives it up at the end of the block, which leaves
        // an address where a connection is refused.
        servidor_http_de_prueba otro;
        cerrado = otro.url(QStringLiteral("/rss"));
    }
    recuperar(cerrado);
    EXPECT_LT(share.ii_resultado, 0);
    EXPECT_EQ(share.ii_codigo_error, QNetworkReply::ConnectionRefusedError);
    EXPECT_FALSE(share.is_mensaje_error.isEmpty());
}

TEST_F(ForoRssTest, UnaDireccionQueNoEsWebNoSalePorLaRed)
{
    // Null, empty, blank, wrong scheme and missing host are all refused through the same
    // completion event, so a window handles them like a failed fetch.
    for (const QString& direccion : {QString(), QStringLiteral(""), QStringLiteral("   "), QStringLiteral("file:///etc/passwd"),
                                     QStringLiteral("javascript:alert(1)"), QStringLiteral("ftp://127.0.0.1/rss"),
                                     QStringLiteral("http://")}) {
        SCOPED_TRACE(direccion.toStdString());
        share.iblb_respuesta = "anterior";
        ventana.avisos = 0;
        recuperar(direccion);
        EXPECT_EQ(share.ii_resultado, n_peticion_web::direccion_invalida);
        EXPECT_NE(share.ii_codigo_error, 0);
        EXPECT_FALSE(share.is_mensaje_error.isEmpty());
        EXPECT_TRUE(share.iblb_respuesta.isEmpty());
    }
    EXPECT_TRUE(servidor.pedidas().isEmpty());
}

TEST_F(ForoRssTest, UnaVentanaSinElEventoLoIgnora)
{
    servidor.responder(QStringLiteral("/rss"), k_rss);
    share.is_evento = QStringLiteral("ue_otro_evento");
    EXPECT_EQ(foro->of_recuperar_url(servidor.url(QStringLiteral("/rss"))), 1);
    // No notice arrives under this name, so the filled body is what shows that the fetch ended.
    ASSERT_TRUE(esperar_hasta([&] { return !share.iblb_respuesta.isEmpty(); }));
    EXPECT_EQ(ventana.avisos, 0);
    EXPECT_GE(share.ii_resultado, 0);

    // Event names are matched without regard to case.
    share.is_evento = QStringLiteral("UE_Terminar_Recuperacion");
    recuperar(servidor.url(QStringLiteral("/rss")));
}

TEST_F(ForoRssTest, SinObjetoDeEstadoNoRecuperaNada)
{
    n_master_foro_rss solo;
    // The call returns 1 even here, so the return value does not tell whether a request was sent.
    EXPECT_EQ(solo.of_recuperar_url(servidor.url(QStringLiteral("/rss"))), 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(servidor.pedidas().isEmpty());
}

TEST_F(ForoRssTest, DestruirElRecuperadorEnCursoNoAvisaNiRompeNada)
{
    servidor.callar(QStringLiteral("/lento"));
    EXPECT_EQ(foro->of_recuperar_url(servidor.url(QStringLiteral("/lento"))), 1);
    // Once the server has logged the path, the request is known to be under way when the fetcher
    // is destroyed.
    ASSERT_TRUE(esperar_hasta([&] { return !servidor.pedidas().isEmpty(); }));
    foro.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(ventana.avisos, 0);
}

TEST_F(ForoRssTest, LaVentanaPuedeSoltarElRecuperadorDentroDelAviso)
{
    servidor.responder(QStringLiteral("/rss"), k_rss);
    // The object that raised the event is gone before the event returns, so it must not touch its
    // own members after raising it.
    ventana.al_avisar = [this] { foro.reset(); };
    recuperar(servidor.url(QStringLiteral("/rss")));
    EXPECT_EQ(foro, nullptr);
    EXPECT_EQ(share.iblb_respuesta, k_rss);
}

TEST_F(ForoRssTest, DosRecuperacionesALaVezAvisanCadaUna)
{
    servidor.responder(QStringLiteral("/a"), "uno");
    servidor.responder(QStringLiteral("/b"), "dos");
    EXPECT_EQ(foro->of_recuperar_url(servidor.url(QStringLiteral("/a"))), 1);
    EXPECT_EQ(foro->of_recuperar_url(servidor.url(QStringLiteral("/b"))), 1);
    // Both fetches write to the same status object and nothing fixes their order, so either body
    // may remain while the count must reach 2.
    ASSERT_TRUE(esperar_hasta([&] { return ventana.avisos == 2; }));
    EXPECT_TRUE(share.iblb_respuesta == "uno" || share.iblb_respuesta == "dos");
}

} // namespace
