/*
 * Settings go from a file through n_configuracion_del_programa::cargar() into the qz globals and
 * actual(), and the version functions take their addresses from there. The tests write that file,
 * load it, and run the functions against a local HTTP server that gives a prepared reply and
 * counts requests, while a capturer collects the addresses sent to the browser. A written file has
 * no effect until cargar() is called, and the loaded values are shared by the whole process, so
 * the fixture deletes the file and loads again after each test. The last test fixes the clock to
 * check the start moment.
 */
#include "support/capturador_de_direcciones.h"
#include "servidor_de_version.h"

#include "app/globals.h"
#include "core/Clock.h"
#include "core/FunctionRegistry.h"
#include "core/Object.h"
#include "settings/n_configuracion_del_programa.h"
#include "startup/f_inicio_frame.h"
#include "testing/Answers.h"
#include "version/f_descargar_version.h"
#include "version/f_ultima_version.h"
#include "version/f_verificar_nuevas_versiones.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace {

class Configuracion : public ::testing::Test {
protected:
    // Nothing is loaded here: each test calls cargar() itself once its file is as it wants.
    void SetUp() override { QFile::remove(n_configuracion_del_programa::archivo()); }
    void TearDown() override
    {
        // The file goes first and the load follows; the other way round would leave this test's
        // values in the globals.
        QFile::remove(n_configuracion_del_programa::archivo());
        n_configuracion_del_programa::cargar();
    }
    // Opening for writing truncates, so a second call replaces the whole file. The QFile closes on
    // return, which puts the text on disk before cargar() reads it. The function returns void
    // because ASSERT_TRUE needs that.
    static void escribir(const QByteArray& contenido)
    {
        QFile f(n_configuracion_del_programa::archivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
};

} // namespace

TEST_F(Configuracion, SinArchivoValenLosValoresPorDefectoYNoSeEscribeNada)
{
    n_configuracion_del_programa::cargar();
    EXPECT_EQ(qz::gs_titulo_programa, QStringLiteral("Quarzelo Contador"));
    EXPECT_EQ(qz::gs_registro_clave, QStringLiteral("HKEY_CURRENT_USER\\Software\\Quarzelo"));
    EXPECT_EQ(qz::gs_registro_subclave, QStringLiteral("Contador"));
    EXPECT_EQ(qz::gs_url_descarga, QString());
    EXPECT_EQ(n_configuracion_del_programa::actual().url_version, QString());
    EXPECT_EQ(qz::gl_color_fondo, 16777215);
    // Loading the defaults must not create the file.
    EXPECT_FALSE(QFileInfo::exists(n_configuracion_del_programa::archivo()));
}

TEST_F(Configuracion, ElArchivoDaTituloClaveYDirecciones)
{
    // A semicolon opens a comment at the start of a line but is part of the value inside
    // UrlDescarga, which must arrive whole. The empty RegistroSubclave falls back to its default
    // instead of being taken as written.
    escribir("; configuración de esta instalación\n"
             "[Programa]\n"
             "Titulo=Contabilidad Central\n"
             "RegistroClave=HKEY_CURRENT_USER\\Software\\Central\n"
             "RegistroSubclave=\n"
             "UrlDescarga=https://descargas.quarzelo.test/ultima;estable\n"
             "UrlVersion=http://127.0.0.1:9/version.txt\n"
             "ColorFondo=15780518\n");
    n_configuracion_del_programa::cargar();
    EXPECT_EQ(qz::gl_color_fondo, 15780518);
    EXPECT_EQ(qz::gs_titulo_programa, QStringLiteral("Contabilidad Central"));
    EXPECT_EQ(qz::gs_registro_clave, QStringLiteral("HKEY_CURRENT_USER\\Software\\Central"));
    EXPECT_EQ(qz::gs_registro_subclave, QStringLiteral("Contador")) << "una subclave vacía sería la raíz";
    EXPECT_EQ(qz::gs_url_descarga, QStringLiteral("https://descargas.quarzelo.test/ultima;estable"));
    EXPECT_EQ(n_configuracion_del_programa::actual().url_version, QStringLiteral("http://127.0.0.1:9/version.txt"));

    // A colour that is no colour keeps the default.
    escribir("[Programa]\nColorFondo=azul\n");
    // The colour goes back to the default, not to the 15780518 loaded before: a load does not keep
    // values from the previous one.
    n_configuracion_del_programa::cargar();
    EXPECT_EQ(qz::gl_color_fondo, 16777215);
}

TEST(UltimaVersion, LeeLaPrimeraLineaSoloSiPareceUnaVersion)
{
    struct Caso {
        const char* que;
        QByteArray respuesta;
        QString esperada;
    };
    // The second reply shows the steps: the first line is cut at the CRLF and its blanks are
    // trimmed, giving 2.25.0423b, and the notes below are ignored. With an error status even a
    // well-formed version in the body is refused.
    const QList<Caso> casos = {
        {"una versión", servidor_de_version::http("200 OK", "2.26.0101\n"), QStringLiteral("2.26.0101")},
        {"con CRLF y blancos", servidor_de_version::http("200 OK", "  2.25.0423b \r\nnotas de la versión\r\n"),
         QStringLiteral("2.25.0423b")},
        {"no encontrada", servidor_de_version::http("404 Not Found", "2.99.0101\n"), QString()},
        {"error del servidor", servidor_de_version::http("500 Internal Server Error", "2.99.0101"), QString()},
        {"una página web", servidor_de_version::http("200 OK", "<html><body>Mantenimiento</body></html>"), QString()},
        {"vacía", servidor_de_version::http("200 OK", ""), QString()},
        {"una frase", servidor_de_version::http("200 OK", "version nueva disponible"), QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        servidor_de_version servidor(c.respuesta);
        EXPECT_EQ(qz_leer_version(servidor.direccion(), 5000), c.esperada);
        // Exactly one request, so a bad reply is not tried again.
        EXPECT_EQ(servidor.pedidos, 1);
    }
}

TEST(UltimaVersion, SinRedOSinRespuestaDaVacioPronto)
{
    {
        servidor_de_version mudo; // accepts and never answers
        QElapsedTimer reloj;
        reloj.start();
        // The wait is limited to 300 ms; the bound of 3000 below is loose so that a slow machine
        // does not fail the test.
        EXPECT_EQ(qz_leer_version(mudo.direccion(), 300), QString());
        EXPECT_LT(reloj.elapsed(), 3000);
    }
    QString cerrado;
    {
        servidor_de_version ido;
        // The address outlives its server, which is destroyed at the end of this block and leaves
        // the port closed.
        cerrado = ido.direccion();
    }
    EXPECT_EQ(qz_leer_version(cerrado, 2000), QString()) << "nadie escucha en ese puerto";
    // Blank texts, schemes other than the web's, a bare file name and an address with no host all
    // give an empty version.
    for (const char* direccion : {"", "   ", "ftp://127.0.0.1/version.txt", "file:///etc/hostname", "version.txt", "http://"})
        EXPECT_EQ(qz_leer_version(QString::fromUtf8(direccion), 2000), QString()) << direccion;
}

TEST_F(Configuracion, LaUltimaVersionSeLeeDeLaDireccionConfigurada)
{
    servidor_de_version servidor(servidor_de_version::http("200 OK", "2.26.0101"));
    // The server is already running but no setting names it, so its count of zero shows that
    // nothing was called.
    n_configuracion_del_programa::cargar();
    EXPECT_EQ(rt::FunctionRegistry::instance().call(QStringLiteral("f_ultima_version")).to_string(), QString());
    EXPECT_EQ(servidor.pedidos, 0) << "sin dirección configurada no se hace ninguna llamada";

    escribir("[Programa]\nUrlVersion=" + servidor.direccion().toUtf8() + "\n");
    n_configuracion_del_programa::cargar();
    const rt::Value v = rt::FunctionRegistry::instance().call(QStringLiteral("f_ultima_version"));
    EXPECT_EQ(v.type(), rt::Value::Type::String);
    EXPECT_EQ(v.to_string(), QStringLiteral("2.26.0101"));
    EXPECT_EQ(servidor.pedidos, 1);
}

TEST(DescargarVersion, AbreSoloDireccionesWebEnElNavegador)
{
    // Has to exist before the first call, so that addresses reach its list and not a real browser.
    capturador_de_direcciones navegador;
    auto& f = rt::FunctionRegistry::instance();
    // The fallback 0 is neither of the function's results, 1 for opened and -1 for refused, so a
    // missing result cannot pass for either.
    EXPECT_EQ(f.call(QStringLiteral("f_descargar_version"), {"https://descargas.quarzelo.test/contador.exe"}).int_or(0), 1);
    EXPECT_EQ(f_descargar_version(QStringLiteral("http://127.0.0.1:8080/nueva")), 1);
    for (const char* mala : {"", "   ", "file:///etc/passwd", "javascript:alert(1)", "ftp://descargas.quarzelo.test/x", "descargas"})
        EXPECT_EQ(f_descargar_version(QString::fromUtf8(mala)), -1) << mala;
    // A null argument is refused like a blank text.
    EXPECT_EQ(f.call(QStringLiteral("f_descargar_version"), {rt::Value()}).int_or(0), -1);
    // Comparing the full list also proves that none of the refused addresses was opened.
    EXPECT_EQ(navegador.abiertas,
              (QStringList{QStringLiteral("https://descargas.quarzelo.test/contador.exe"), QStringLiteral("http://127.0.0.1:8080/nueva")}));
}

TEST_F(Configuracion, LosEnlacesDeLaAyudaVienenDeLaConfiguracion)
{
    n_configuracion_del_programa::cargar();
    // The tax authority's services have their public addresses; the maker's are left to set.
    for (const QString* d : {&qz::gs_url_portal_sat, &qz::gs_url_declaraguate, &qz::gs_url_factura_electronica})
        EXPECT_TRUE(d->startsWith(QStringLiteral("https://")) && d->contains(QStringLiteral(".sat.gob.gt/"))) << d->toStdString();
    for (const QString* d : {&qz::gs_url_sitio_oficial, &qz::gs_url_fabricante, &qz::gs_url_foro, &qz::gs_url_pin_soporte})
        EXPECT_EQ(*d, QString());

    // A key written empty clears the default address, while an absent one, such as that of
    // gs_url_declaraguate, keeps it. The blanks around the UrlFabricante value are trimmed, and
    // UrlSoporte is the key that fills gs_url_foro.
    escribir("[Programa]\nUrlPortalSat=\nUrlFabricante= https://fabricante.test/ \nUrlSoporte=https://foro.test/\n"
             "UrlPinSoporte=https://pin.test/\n");
    n_configuracion_del_programa::cargar();
    EXPECT_EQ(qz::gs_url_portal_sat, QString()) << "written empty: not set";
    EXPECT_EQ(qz::gs_url_fabricante, QStringLiteral("https://fabricante.test/"));
    EXPECT_EQ(qz::gs_url_foro, QStringLiteral("https://foro.test/")) << "the same forum the messages panel opens";
    EXPECT_EQ(qz::gs_url_pin_soporte, QStringLiteral("https://pin.test/"));
    EXPECT_TRUE(qz::gs_url_declaraguate.contains(QStringLiteral("sat.gob.gt")));
}

TEST_F(Configuracion, LaVerificacionDeVersionesDiceLoQueEncontro)
{
    struct Caso {
        const char* que;
        QByteArray respuesta; // none: the server never answers
        int boton;            // the answer to the question, 0 when there is none
        QString mensaje;
        bool descarga;
    };
    // The program's version is 2.25.0423a throughout. 2.25.0423b is newer by its last letter
    // alone, and 2.24.1231 is older although 1231 is greater than 0423, because the earlier part
    // decides first.
    const QList<Caso> casos = {
        {"una más nueva, sí", servidor_de_version::http("200 OK", "2.26.0101\n"), 1,
         QStringLiteral("Hay una versión nueva: 2.26.0101. ¿Desea descargarla?"), true},
        {"una más nueva, no", servidor_de_version::http("200 OK", "2.25.0423b\n"), 2,
         QStringLiteral("Hay una versión nueva: 2.25.0423b. ¿Desea descargarla?"), false},
        {"la misma", servidor_de_version::http("200 OK", "2.25.0423a\n"), 1,
         QStringLiteral("Tiene la versión más reciente (2.25.0423a)."), false},
        {"una anterior", servidor_de_version::http("200 OK", "2.24.1231\n"), 1,
         QStringLiteral("Tiene la versión más reciente (2.25.0423a)."), false},
        {"mal formada", servidor_de_version::http("200 OK", "<html>Mantenimiento</html>"), 1,
         QStringLiteral("No se pudo consultar si hay versiones nuevas."), false},
        {"error del servidor", servidor_de_version::http("503 Service Unavailable", "2.26.0101"), 1,
         QStringLiteral("No se pudo consultar si hay versiones nuevas."), false},
        {"sin respuesta", {}, 1, QStringLiteral("No se pudo consultar si hay versiones nuevas."), false},
    };
    qz::gs_url_descarga = QStringLiteral("https://descargas.quarzelo.test/contador.exe");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // Each case has its own server, so the settings file is written again with its address and
        // loaded before the check runs.
        servidor_de_version servidor(c.respuesta);
        escribir("[Programa]\nUrlVersion=" + servidor.direccion().toUtf8() + "\n");
        n_configuracion_del_programa::cargar();
        // Must follow cargar(): the file has no UrlDescarga, so the load has just reset this
        // global.
        qz::gs_url_descarga = QStringLiteral("https://descargas.quarzelo.test/contador.exe");
        capturador_de_direcciones navegador;
        rt::testing::Answers usuario;
        // The exact message is expected along with the button to press; for the question, 1
        // accepts the download and 2 declines.
        usuario.box(c.mensaje, c.boton);
        QElapsedTimer reloj;
        reloj.start();
        rt::FunctionRegistry::instance().call(QStringLiteral("f_verificar_nuevas_versiones"), {QStringLiteral("2.25.0423a")});
        EXPECT_LT(reloj.elapsed(), 8000) << "never longer than the time-out";
        EXPECT_TRUE(usuario.all_used());
        EXPECT_EQ(servidor.pedidos, 1);
        // The download address is opened just when a newer version was found and the user
        // accepted; otherwise the list stays empty.
        EXPECT_EQ(navegador.abiertas, c.descarga ? QStringList{qz::gs_url_descarga} : QStringList());
    }
}

TEST(InicioFrame, DaElMomentoDelInicio)
{
    // With the clock fixed the text can be compared exactly. The single digits of 8:05:09 show
    // that hours, minutes and seconds are padded to two places.
    rt::Clock::set_fixed(QDateTime(QDate(2025, 4, 23), QTime(8, 5, 9)));
    rt::Object marco;
    EXPECT_EQ(rt::FunctionRegistry::instance().call(QStringLiteral("f_inicio_frame"), {rt::Value(&marco)}).to_string(),
              QStringLiteral("2025-04-23 08:05:09"));
    // Without a frame the result is an empty text, not the time.
    EXPECT_EQ(f_inicio_frame(nullptr), QString());
    // Ends the fixed time, which would otherwise carry over into later tests in the same process.
    rt::Clock::set_fixed(std::nullopt);
}
