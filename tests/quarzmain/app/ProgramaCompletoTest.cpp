// The program itself, as a user runs it: its own binary on a private X display with a window
// manager, driven by keys. Every wait is bounded; a program that does not end is killed and
// the test fails.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// A private X display with openbox, and the program's process on it.
class Escritorio {
public:
    Escritorio()
    {
        for (const char* herramienta : {"Xvfb", "openbox", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(herramienta)).isEmpty())
                ADD_FAILURE() << "falta " << herramienta << " (tools/packages.txt)";
        // -displayfd answers the number of a free display once the server is ready.
        xvfb_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                             QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                             QStringLiteral("tcp")});
        QDeadlineTimer limite(20s);
        QByteArray numero;
        while (!numero.contains('\n') && !limite.hasExpired() && xvfb_.waitForReadyRead(int(limite.remainingTime())))
            numero += xvfb_.readAllStandardOutput();
        if (!numero.contains('\n')) {
            ADD_FAILURE() << "Xvfb no arrancó";
            return;
        }
        display_ = u':' + QString::fromLatin1(numero.trimmed());
        entorno_ = QProcessEnvironment::systemEnvironment();
        entorno_.insert(QStringLiteral("DISPLAY"), display_);
        entorno_.insert(QStringLiteral("HOME"), casa_.path());
        for (const char* xdg : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
            entorno_.remove(QString::fromLatin1(xdg));
        entorno_.remove(QStringLiteral("QT_QPA_PLATFORM"));
        openbox_.setProcessEnvironment(entorno_);
        openbox_.start(QStringLiteral("openbox"), {});
        listo_ = openbox_.waitForStarted(10000);
    }

    ~Escritorio()
    {
        for (QProcess* p : {&programa_, &openbox_, &xvfb_}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->kill();
            p->waitForFinished(5000);
        }
    }

    bool listo() const { return listo_; }
    QProcess& programa() { return programa_; }

    void arrancar(const QString& binario)
    {
        programa_.setProcessEnvironment(entorno_);
        programa_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        programa_.start(binario, {});
        ASSERT_TRUE(programa_.waitForStarted(10000)) << binario.toStdString();
    }

    QString xdotool(const QStringList& argumentos)
    {
        QProcess x;
        x.setProcessEnvironment(entorno_);
        x.start(QStringLiteral("xdotool"), argumentos);
        x.waitForFinished(10000);
        return QString::fromUtf8(x.readAllStandardOutput()).trimmed();
    }

    // The visible windows whose title matches, by their X ids.
    QStringList ventanas(const QString& titulo)
    {
        const QString salida =
            xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titulo});
        return salida.isEmpty() ? QStringList() : salida.split(u'\n');
    }

    // Waits for a visible window with this title and gives it the focus.
    bool esperar_ventana(const QString& titulo, std::chrono::milliseconds tiempo = 30s)
    {
        QDeadlineTimer limite(tiempo);
        while (!limite.hasExpired() && programa_.state() == QProcess::Running) {
            const QStringList ids = ventanas(titulo);
            if (!ids.isEmpty()) {
                xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), ids.last()});
                // The keys go once X gave it the keyboard: they then come after its focus.
                QDeadlineTimer foco(10s);
                while (xdotool({QStringLiteral("getwindowfocus")}) != ids.last() && !foco.hasExpired())
                    QThread::msleep(20);
                return true;
            }
            QThread::msleep(200);
        }
        ADD_FAILURE() << "no apareció la ventana «" << titulo.toStdString() << "»";
        return false;
    }

    // Waits until the window manager has made a window with this title the active one, without
    // activating it from outside: the program must do that itself.
    bool esperar_activa(const QString& titulo, std::chrono::milliseconds tiempo = 15s)
    {
        const QRegularExpression patron(titulo);
        QDeadlineTimer limite(tiempo);
        while (!limite.hasExpired() && programa_.state() == QProcess::Running) {
            if (patron.match(xdotool({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")})).hasMatch())
                return true;
            QThread::msleep(200);
        }
        ADD_FAILURE() << "la ventana «" << titulo.toStdString() << "» no quedó activa";
        return false;
    }

    bool esperar_que_no_este(const QString& titulo, std::chrono::milliseconds tiempo = 15s)
    {
        QDeadlineTimer limite(tiempo);
        while (!limite.hasExpired()) {
            if (ventanas(titulo).isEmpty())
                return true;
            QThread::msleep(200);
        }
        return false;
    }

    void teclas(const QStringList& teclas)
    {
        xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} + teclas);
    }

    void escribir(const QString& texto)
    {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), texto});
    }

private:
    QTemporaryDir casa_;
    QProcess xvfb_;
    QProcess openbox_;
    QProcess programa_;
    QProcessEnvironment entorno_;
    QString display_;
    bool listo_ = false;
};

} // namespace

TEST(ProgramaCompleto, SalirConCatalogosYVentanasLateralesAbiertasTerminaElProceso)
{
    Escritorio escritorio;
    ASSERT_TRUE(escritorio.listo());
    escritorio.arrancar(QStringLiteral(QZ_PROGRAMA));
    QProcess& programa = escritorio.programa();

    // First start: the demo database is made, then the login, with the user "admin" filled in
    // and the focus in its blank password: Enter signs in.
    ASSERT_TRUE(escritorio.esperar_ventana(QStringLiteral("^Ingreso al sistema$"), 120s));
    escritorio.teclas({QStringLiteral("Return")});
    ASSERT_TRUE(escritorio.esperar_ventana(QStringLiteral("^Selección de empresa$")));
    escritorio.teclas({QStringLiteral("Return")});

    // Start-up ends with both side windows beside the frame.
    ASSERT_TRUE(escritorio.esperar_ventana(QStringLiteral("^Mensajes$")));
    ASSERT_TRUE(escritorio.esperar_ventana(QStringLiteral("^Búsqueda$")));

    // Two catalogue windows, opened through the menu by selection.
    for (const QString& catalogo : {QStringLiteral("Empresas"), QStringLiteral("Tipos de documentos")}) {
        ASSERT_TRUE(escritorio.esperar_ventana(QStringLiteral("^Quarzelo Contador")));
        escritorio.teclas({QStringLiteral("shift+F1")});
        // It takes the keyboard by itself: what is typed next is its search.
        ASSERT_TRUE(escritorio.esperar_activa(QStringLiteral("^Menú por selección$")));
        escritorio.escribir(catalogo);
        escritorio.teclas({QStringLiteral("Return")});
        ASSERT_TRUE(escritorio.esperar_que_no_este(QStringLiteral("^Menú por selección$")));
        ASSERT_TRUE(escritorio.esperar_ventana(QStringLiteral("^") + catalogo));
    }

    // Salir, from the frame, and Sí to its question.
    ASSERT_TRUE(escritorio.esperar_ventana(QStringLiteral("^Quarzelo Contador")));
    escritorio.teclas({QStringLiteral("shift+F1")});
    ASSERT_TRUE(escritorio.esperar_ventana(QStringLiteral("^Menú por selección$")));
    escritorio.escribir(QStringLiteral("Salir"));
    escritorio.teclas({QStringLiteral("Return")});
    ASSERT_TRUE(escritorio.esperar_ventana(QStringLiteral("^Por favor confirme$")));
    escritorio.teclas({QStringLiteral("alt+s")});

    const bool termino = programa.waitForFinished(30000);
    EXPECT_TRUE(termino) << "el programa siguió corriendo después de Salir";
    if (termino) {
        EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(programa.exitCode(), 0);
    }
}
