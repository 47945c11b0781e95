/*
 * Runs a CUPS scheduler as a child process whose configuration, socket, spool and logs lie in a
 * temporary folder, and adds one CUPS-PDF queue to it. The constructor checks what is needed and
 * then calls `arrancar`, which writes the configuration, waits for the socket, prepares the
 * queue's settings and driver file and only then creates the queue. `esperar_pdf` watches the
 * output folder for the printed file, and `bitacoras` collects the logs for messages. The
 * destructor stops the scheduler and removes the one settings file written outside the folder.
 */
#include "CupsPdfPrivado.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

#include <unistd.h>

namespace {
const QString k_backend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
const QString k_ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd");
}

// The order of the checks matters: each is made only when those before it passed, and `arrancar`
// runs last. A reason set inside `arrancar` is more exact than the general one, so the general one
// with the logs is used only when `motivo_` is still empty.
CupsPdfPrivado::CupsPdfPrivado()
{
    if (QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")}).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin")}).isEmpty())
        motivo_ = QStringLiteral("no hay CUPS (paquetes cups-daemon y cups-client)");
    else if (!QFileInfo::exists(k_backend) || !QFileInfo::exists(k_ppd))
        motivo_ = QStringLiteral("no hay CUPS-PDF (paquete printer-driver-cups-pdf)");
    else if (geteuid() != 0)
        motivo_ = QStringLiteral("CUPS-PDF solo escribe cuando el planificador corre como root");
    else if (!carpeta_.isValid())
        motivo_ = QStringLiteral("no se pudo crear la carpeta temporal");
    else if (!arrancar() && motivo_.isEmpty())
        motivo_ = QStringLiteral("no arrancó el planificador de CUPS: ") + bitacoras();
}

CupsPdfPrivado::~CupsPdfPrivado()
{
    if (cupsd_.state() != QProcess::NotRunning) {
        // Asks first and kills only after ten seconds. The process has to be gone before the
        // members are destroyed, since the temporary folder it works in goes with them.
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(10000))
            cupsd_.kill();
        cupsd_.waitForFinished(5000);
    }
    // This file is in /etc/cups, where the temporary folder's own clean-up does not reach.
    if (!configuracion_.isEmpty())
        QFile::remove(configuracion_);
}

bool CupsPdfPrivado::escribir(const QString& nombre, const QByteArray& texto)
{
    QFile f(carpeta_.filePath(nombre));
    return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size();
}

bool CupsPdfPrivado::arrancar()
{
    const QByteArray dir = QFile::encodeName(carpeta_.path());
    for (const char* sub : {"spool", "spool/tmp", "cache", "state", "log", "salida", "ppd", "cups-pdf"})
        QDir(carpeta_.path()).mkpath(QString::fromLatin1(sub));
    // The spool and the output are reached by the filters, which run as "lp".
    QFile::setPermissions(carpeta_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                               | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // The Listen path must stay the one `socket()` builds, because both the wait below and lpadmin
    // look for the scheduler there.
    const bool escrito =
        escribir(QStringLiteral("cups-files.conf"),
                 "ServerRoot " + dir + "\nRequestRoot " + dir + "/spool\nTempDir " + dir + "/spool/tmp\nCacheDir " + dir
                     + "/cache\nStateDir " + dir + "/state\nErrorLog " + dir + "/log/error_log\nAccessLog " + dir
                     + "/log/access_log\nPageLog " + dir + "/log/page_log\nPrintcap " + dir + "/printcap\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                     + "FileDevice Yes\nSystemGroup root\n")
        && escribir(QStringLiteral("cupsd.conf"), "Listen " + dir + "/cups.sock\nBrowsing Off\nLogLevel info\n"
                                                  "DefaultAuthType None\nWebInterface No\n"
                                                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n");
    if (!escrito)
        return false;
    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    // With -f the scheduler stays in the foreground, so this QProcess remains its parent and can
    // watch it and stop it.
    cupsd_.start(QStringLiteral("/usr/sbin/cupsd"), {QStringLiteral("-f"), QStringLiteral("-c"), carpeta_.filePath(QStringLiteral("cupsd.conf")),
                                                     QStringLiteral("-s"), carpeta_.filePath(QStringLiteral("cups-files.conf"))});
    if (!cupsd_.waitForStarted(10000))
        return false;
    // A started process does not yet listen. The socket is looked for every 100 ms for up to 30
    // seconds, and the wait ends early if the scheduler exits.
    const QDeadlineTimer plazo(30000);
    while (!QFileInfo::exists(socket()) && !plazo.hasExpired() && cupsd_.state() == QProcess::Running)
        QThread::msleep(100);
    if (!QFileInfo::exists(socket()))
        return false;

    // CUPS-PDF reads the settings named by its device address from beside its system-wide
    // ones: every file it writes stays in the test's folder.
    cola_ = QStringLiteral("QzPrueba%1").arg(QCoreApplication::applicationPid());
    // The process id in the queue's name keeps test processes running at once from sharing a
    // settings file.
    configuracion_ = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(cola_);
    {
        QFile conf(configuracion_);
        if (!conf.open(QIODevice::WriteOnly)) {
            // Forgets the path, so that the destructor does not remove a file this object never
            // wrote.
            configuracion_.clear();
            motivo_ = QStringLiteral("no se pudo escribir la configuración de CUPS-PDF en /etc/cups");
            return false;
        }
        conf.write("Out " + dir + "/salida\nAnonDirName " + dir + "/salida\nSpool " + dir + "/cups-pdf\nLog " + dir
                   + "/log\nLogType 3\n");
    }
    // The driver's papers with the unprintable edges a real printer has.
    QFile ppd(k_ppd);
    if (!ppd.open(QIODevice::ReadOnly))
        return false;
    QString texto = QString::fromLatin1(ppd.readAll());
    // Captures the start of the line, the paper's width and its height; the multiline option lets
    // ^ and $ match at each line of the file.
    static const QRegularExpression area(QStringLiteral("^(\\*ImageableArea [^:]+: )\"0 0 (\\d+) (\\d+)\"$"),
                                         QRegularExpression::MultilineOption);
    QString con_margenes;
    qsizetype desde = 0;
    for (const QRegularExpressionMatch& m : area.globalMatch(texto)) {
        con_margenes += texto.mid(desde, m.capturedStart() - desde);
        // Moves each edge in by 12 points: "0 0 612 792" becomes "12 12 600 780".
        con_margenes += QStringLiteral("%1\"12 12 %2 %3\"").arg(m.captured(1)).arg(m.captured(2).toInt() - 12).arg(m.captured(3).toInt() - 12);
        desde = m.capturedEnd();
    }
    con_margenes += texto.mid(desde);
    const QString ppd_de_la_cola = carpeta_.filePath(QStringLiteral("cola.ppd"));
    if (!escribir(QStringLiteral("cola.ppd"), con_margenes.toLatin1()))
        return false;
    QProcess lpadmin;
    lpadmin.setProcessChannelMode(QProcess::MergedChannels);
    // -h sends the request to the private scheduler and not to the system's. -E has to follow -p:
    // there it enables the queue and makes it accept jobs, while before it the same option asks
    // for encryption.
    lpadmin.start(QStringLiteral("/usr/sbin/lpadmin"), {QStringLiteral("-h"), socket(), QStringLiteral("-p"), cola_,
                                                       QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("cups-pdf:/") + cola_,
                                                       QStringLiteral("-P"), ppd_de_la_cola});
    if (!lpadmin.waitForFinished(30000) || lpadmin.exitCode() != 0) {
        motivo_ = QStringLiteral("lpadmin no creó la cola: ") + QString::fromLocal8Bit(lpadmin.readAll());
        return false;
    }
    return true;
}

// Returns a path only when two looks in a row, 300 ms apart, find the same file with the same size
// and an end-of-file mark in its last 1024 bytes. The first look can therefore never succeed, and
// a wait of 0 seconds answers "".
QString CupsPdfPrivado::esperar_pdf(int segundos) const
{
    // The driver writes the file where it ends: found too early, it is only part of a PDF.
    const auto entero = [](const QFileInfo& f) {
        QFile pdf(f.absoluteFilePath());
        if (!pdf.open(QIODevice::ReadOnly) || pdf.size() < 16)
            return false;
        pdf.seek(std::max<qint64>(0, pdf.size() - 1024));
        return pdf.readAll().contains("%%EOF");
    };
    const QDeadlineTimer plazo(segundos * 1000);
    QString visto;
    qint64 tamano = -1;
    do {
        QDir salida(carpeta_.filePath(QStringLiteral("salida")));
        // The driver writes into a folder per user, or straight into the output folder.
        QFileInfoList pdfs = salida.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files);
        for (const QFileInfo& d : salida.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            pdfs += QDir(d.absoluteFilePath()).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files);
        for (const QFileInfo& f : pdfs) {
            // Whole, and no longer growing since the last look.
            if (f.absoluteFilePath() == visto && f.size() == tamano && entero(f))
                return visto;
            visto = f.absoluteFilePath();
            tamano = f.size();
            break;
        }
        QThread::msleep(300);
    } while (!plazo.hasExpired());
    return {};
}

// Takes the last 4000 bytes of each log, where the failure is likeliest to show, and skips a log
// that does not exist.
QString CupsPdfPrivado::bitacoras() const
{
    QString out;
    for (const QString& nombre : {QStringLiteral("log/error_log"), QStringLiteral("log/cups-pdf_log"),
                                  QStringLiteral("log/cups-pdf-%1_log").arg(cola_)}) {
        QFile f(carpeta_.filePath(nombre));
        if (f.open(QIODevice::ReadOnly))
            out += nombre + QStringLiteral(":\n") + QString::fromLocal8Bit(f.readAll().right(4000)) + u'\n';
    }
    return out;
}
