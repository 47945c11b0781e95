#include "access/f_password_en_blanco.h"
#include "access/f_validar_usuario.h"
#include "app/globals.h"
#include "db/DataSources.h"
#include "db/FirebirdEnvironment.h"
#include "db/Transaction.h"
#include "services/n_administrador_de_conexiones.h"
#include "support/TestDatabase.h"
#include "schema/GeneradorDeLibros.h"
#include "support/esperar.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include <csignal>
#include <cstdio>

namespace {

// Starts `programa` with `args` and without this process's Firebird variables (it makes its
// own), and answers its output once it holds `hasta`, or what it wrote before it ended.
QByteArray arrancar_hasta(QProcess& hijo, const char* programa, const QStringList& args, const QByteArray& hasta)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("FIREBIRD"));
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    hijo.setProcessEnvironment(env);
    hijo.start(QString::fromLocal8Bit(programa), args);
    QByteArray salida;
    esperar(
        [&] {
            hijo.waitForReadyRead(10);
            salida += hijo.readAllStandardOutput();
            return salida.contains(hasta) || hijo.state() == QProcess::NotRunning;
        },
        120000);
    return salida;
}

// The program itself, started as a user starts it, with its data and configuration folders
// in a folder of its own: a first start there is a first start.
class Programa {
public:
    explicit Programa(const QString& casa) : casa_(casa)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("FIREBIRD"));
        env.remove(QStringLiteral("FIREBIRD_LOCK"));
        env.insert(QStringLiteral("HOME"), casa);
        env.insert(QStringLiteral("QUARZELO_DATA"), datos());
        env.insert(QStringLiteral("QUARZELO_CONFIG"), casa + QStringLiteral("/config"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        proceso_.setProcessEnvironment(env);
        proceso_.start(QStringLiteral(QZ_PROGRAMA), {});
        EXPECT_TRUE(proceso_.waitForStarted(10000));
    }
    ~Programa()
    {
        if (proceso_.state() != QProcess::NotRunning) {
            proceso_.kill();
            proceso_.waitForFinished(10000);
        }
    }

    QString datos() const { return casa_ + QStringLiteral("/data"); }
    QString base() const { return datos() + QStringLiteral("/quarzelo.fdb"); }
    bool corre() { return proceso_.state() == QProcess::Running; }

    // The login shows and waits for the user: the program says so in its log.
    bool en_el_ingreso(int ms)
    {
        return esperar(
            [&] {
                proceso_.waitForReadyRead(10);
                registro_ += proceso_.readAllStandardError();
                return registro_.contains("La ventana de ingreso espera al usuario.") || !corre();
            },
            ms)
            && corre();
    }
    const QByteArray& registro() const { return registro_; }

    void senal(int sig) { ::kill(pid_t(proceso_.processId()), sig); }
    // The time it took to end, or -1 when it did not end in `ms`.
    qint64 fin(int ms)
    {
        QElapsedTimer t;
        t.start();
        if (!proceso_.waitForFinished(ms))
            return -1;
        return t.elapsed();
    }
    int codigo() const { return proceso_.exitCode(); }
    QProcess::ExitStatus estado() const { return proceso_.exitStatus(); }

private:
    QString casa_;
    QProcess proceso_;
    QByteArray registro_;
};

// Through the program's own functions, on the database a program left: admin signs in with
// a blank password and the login offers its hint, and the demo company is there.
void revisar_base_usable(const QString& archivo)
{
    n_administrador_de_conexiones conexion;
    qz::gn_conexion = &conexion;
    ASSERT_TRUE(rt::DataSources::write({QStringLiteral("primer_inicio"), archivo, QStringLiteral("SYSDBA"), {}, {}}));
    ASSERT_EQ(conexion.of_conectar(QStringLiteral("primer_inicio"), QStringLiteral("SYSDBA"), {}), 1)
        << conexion.of_get_mensaje().toStdString();
    rt::Transaction* tr = conexion.of_get_transaccion();
    EXPECT_TRUE(f_validar_usuario(QStringLiteral("admin"), QString()));
    EXPECT_EQ(f_password_en_blanco(QStringLiteral("admin")), std::optional<bool>(true));
    QString nombre;
    EXPECT_EQ(tr->select_into(QStringLiteral("SELECT nombre FROM empresas"), {}, {nombre}), 0) << tr->sql_err_text().toStdString();
    EXPECT_EQ(nombre, QStringLiteral("Comercializadora La Demostración, S.A."));
    std::int64_t documentos = 0;
    EXPECT_EQ(tr->select_into(QStringLiteral("SELECT COUNT(*) FROM documentos_contables"), {}, {documentos}), 0);
    EXPECT_GT(documentos, 100);
    conexion.of_desconectar();
    qz::gn_conexion = nullptr;
}

} // namespace

TEST(PrimerInicio, KilledAtAnyMomentTheNextStartEndsWithUsableBooks)
{
    struct Momento {
        const char* que;
        std::function<bool(const Programa&)> cuando; // kill once this holds
        int despues_ms;                               // ... and this much later
    };
    const auto existe = [](const QString& f) { return QFileInfo::exists(f); };
    const QList<Momento> momentos = {
        {"al arrancar, antes de todo", [](const Programa&) { return true; }, 20},
        {"al aparecer la base nueva", [&](const Programa& p) { return existe(p.base() + QStringLiteral(".nueva")); }, 0},
        {"durante las migraciones", [&](const Programa& p) { return existe(p.base() + QStringLiteral(".nueva")); }, 300},
        {"durante la empresa de demostración", [&](const Programa& p) { return existe(p.base() + QStringLiteral(".nueva")); }, 1500},
        {"con la base ya en su lugar", [&](const Programa& p) { return existe(p.base()); }, 0},
    };
    for (const Momento& m : momentos) {
        SCOPED_TRACE(m.que);
        QTemporaryDir casa;
        {
            Programa primero(casa.path());
            ASSERT_TRUE(esperar([&] { return m.cuando(primero) || !primero.corre(); }, 120000));
            QThread::msleep(m.despues_ms);
            primero.senal(SIGKILL);
            ASSERT_GE(primero.fin(60000), 0);
        }
        // A half-made file never takes the database's name.
        if (QFileInfo::exists(casa.path() + QStringLiteral("/data/quarzelo.fdb"))) {
            EXPECT_FALSE(QFileInfo::exists(casa.path() + QStringLiteral("/data/quarzelo.fdb.nueva")));
        }
        {
            Programa segundo(casa.path());
            ASSERT_TRUE(segundo.en_el_ingreso(300000)) << "the second start reaches the login and waits\n"
                                                        << segundo.registro().toStdString();
            EXPECT_TRUE(QFileInfo::exists(segundo.base()));
            EXPECT_FALSE(QFileInfo::exists(segundo.base() + QStringLiteral(".nueva")));
            // Ended at the login by a signal, it goes without asking anything.
            segundo.senal(SIGTERM);
            EXPECT_GE(segundo.fin(120000), 0) << "SIGTERM at the login ends the program";
            EXPECT_EQ(segundo.estado(), QProcess::NormalExit);
            EXPECT_EQ(segundo.codigo(), 128 + SIGTERM);
            // Started from the desktop nobody sees stderr: the data folder's log holds it too.
            QFile log(segundo.datos() + QStringLiteral("/quarzelo.log"));
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            const QByteArray escrito = log.readAll();
            EXPECT_TRUE(escrito.contains("La ventana de ingreso espera al usuario.")) << escrito.toStdString();
            EXPECT_TRUE(escrito.contains("El programa termina por la señal 15")) << escrito.toStdString();
        }
        revisar_base_usable(casa.path() + QStringLiteral("/data/quarzelo.fdb"));
    }
}

TEST(Senales, TermOrIntInsideAResponseWindowRollBackAndEnd)
{
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        TestDatabase db(TestDatabase::Content::Schema);
        QTemporaryDir casa;
        QFile perfiles(casa.filePath(QStringLiteral("perfiles.ini")));
        ASSERT_TRUE(perfiles.open(QIODevice::WriteOnly));
        perfiles.write("[Perfiles]\nListado=a;b\n[a]\nNombre=Uno\n[b]\nNombre=Dos\n");
        perfiles.close();
        QProcess hijo;
        // "en la ventana" comes from inside the chooser's own event loop.
        const QByteArray salida = arrancar_hasta(hijo, QZ_ESPERA_EN_RESPUESTA,
                                                 {casa.filePath(QStringLiteral("data")), db.path(), perfiles.fileName()},
                                                 "en la ventana\n");
        ASSERT_TRUE(salida.startsWith("listo\nen la ventana\n")) << salida.toStdString();
        ::kill(pid_t(hijo.processId()), sig);
        ASSERT_TRUE(hijo.waitForFinished(120000)) << "the signal ends the program";
        EXPECT_EQ(hijo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(hijo.exitCode(), 128 + sig);
        // The log says it ended by the signal and that no window had work to lose.
        const QByteArray registro = hijo.readAllStandardError();
        EXPECT_TRUE(registro.contains(QStringLiteral("El programa termina por la señal %1; se deshace lo que no se había confirmado. "
                                                     "Ninguna ventana tenía cambios sin guardar.")
                                          .arg(sig)
                                          .toUtf8()))
            << registro.toStdString();
        // The row it had not committed is gone; the database opens and reads.
        auto tr = db.connect();
        ASSERT_TRUE(tr);
        std::int64_t filas = -1;
        EXPECT_EQ(tr->select_into(QStringLiteral("SELECT COUNT(*) FROM grupos_de_empresas WHERE id_grupo_de_empresas = 'PENDIENTE'"),
                                  {}, {filas}),
                  0);
        EXPECT_EQ(filas, 0);
    }
}

TEST(Senales, TermWhileABookIsReadRollsBackAndEndsAtOnce)
{
    // The reader waits for room the window does not make: the signal must still end it all.
    TestDatabase db(TestDatabase::Content::Schema);
    {
        auto tr = db.connect();
        ASSERT_TRUE(tr);
        qz::GeneradorDeLibros::Opciones o;
        o.lineas = 40000;
        QString error;
        ASSERT_TRUE(qz::GeneradorDeLibros::generar(*tr, o, &error)) << error.toStdString();
        ASSERT_EQ(tr->commit(), 0);
        tr->disconnect();
    }
    for (const int ayudantes : {0, 4}) {
        SCOPED_TRACE(ayudantes);
        QTemporaryDir casa;
        QProcess hijo;
        const QByteArray salida = arrancar_hasta(
            hijo, QZ_LEE_UN_LIBRO, {casa.filePath(QStringLiteral("data")), db.path(), QString::number(ayudantes)}, "leyendo\n");
        ASSERT_EQ(salida, QByteArray("leyendo\n")) << hijo.readAllStandardError().toStdString();
        QThread::msleep(300); // the feed fills meanwhile
        QElapsedTimer reloj;
        reloj.start();
        ::kill(pid_t(hijo.processId()), SIGTERM);
        ASSERT_TRUE(hijo.waitForFinished(20000)) << "the signal ends a program whose report is being read";
        std::printf("[ señal ] el programa terminó %lld ms después de SIGTERM\n", static_cast<long long>(reloj.elapsed()));
        EXPECT_EQ(hijo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(hijo.exitCode(), 128 + SIGTERM);
        auto tr = db.connect();
        ASSERT_TRUE(tr);
        std::int64_t filas = -1;
        EXPECT_EQ(tr->select_into(QStringLiteral("SELECT COUNT(*) FROM grupos_de_empresas WHERE id_grupo_de_empresas = 'PENDIENTE'"),
                                  {}, {filas}),
                  0);
        EXPECT_EQ(filas, 0) << "rolled back";
        tr->disconnect();
    }
}

// Killed outright while a 250,000-line ledger loads (with a row of its own not committed), the
// program leaves books that gfix finds whole and that the next connection reads, its row gone.
TEST(Senales, KilledWhileABigLedgerLoadsTheBooksStayWhole)
{
    TestDatabase db(TestDatabase::Content::Schema);
    std::int64_t lineas = -1;
    {
        auto tr = db.connect();
        ASSERT_TRUE(tr);
        qz::GeneradorDeLibros::Opciones o;
        o.lineas = 250000;
        QString error;
        ASSERT_TRUE(qz::GeneradorDeLibros::generar(*tr, o, &error)) << error.toStdString();
        ASSERT_EQ(tr->commit(), 0);
        ASSERT_EQ(tr->select_into(QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos"), {}, {lineas}), 0);
        tr->disconnect();
    }
    QTemporaryDir casa;
    QProcess hijo;
    const QByteArray salida =
        arrancar_hasta(hijo, QZ_LEE_UN_LIBRO, {casa.filePath(QStringLiteral("data")), db.path(), QStringLiteral("4")}, "leyendo\n");
    ASSERT_EQ(salida, QByteArray("leyendo\n")) << hijo.readAllStandardError().toStdString();
    QThread::msleep(300);
    ::kill(pid_t(hijo.processId()), SIGKILL);
    ASSERT_TRUE(hijo.waitForFinished(20000));

    QProcess gfix;
    gfix.setProcessEnvironment(rt::FirebirdEnvironment::tool_environment());
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(QStringLiteral("/usr/bin/gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"),
                                                 QStringLiteral("SYSDBA"), db.path()});
    ASSERT_TRUE(gfix.waitForFinished(300000));
    EXPECT_EQ(gfix.exitCode(), 0);
    EXPECT_EQ(gfix.readAll().trimmed(), QByteArray()) << "gfix finds nothing to mend";

    auto tr = db.connect();
    ASSERT_TRUE(tr);
    std::int64_t despues = -1, pendientes = -1;
    EXPECT_EQ(tr->select_into(QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos"), {}, {despues}), 0);
    EXPECT_EQ(despues, lineas);
    EXPECT_EQ(tr->select_into(QStringLiteral("SELECT COUNT(*) FROM grupos_de_empresas WHERE id_grupo_de_empresas = 'PENDIENTE'"), {},
                              {pendientes}),
              0);
    EXPECT_EQ(pendientes, 0) << "the uncommitted row went with the program";
    tr->disconnect();
}
