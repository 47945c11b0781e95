#include "access/f_password_en_blanco.h"
#include "access/f_validar_usuario.h"
#include "app/globals.h"
#include "db/DataSources.h"
#include "db/FirebirdEnvironment.h"
#include "db/Transaction.h"
#include "platform/Paths.h"
#include "services/n_administrador_de_conexiones.h"
#include "support/TestDatabase.h"
#include "support/consultas.h"
#include "schema/GeneradorDeLibros.h"
#include "support/esperar.h"
#include "support/gfix.h"

#include <gtest/gtest.h>

#include <QDate>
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
            EXPECT_TRUE(escrito.contains("Inicia el programa")) << escrito.toStdString();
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

// How long a program told to end may take to be gone, from the signal on, while it reads a
// book. A sanitized build runs every step of the ending (the read's stop, the rollback, the
// engine's shutdown) several times slower: it is given five times as long.
constexpr qint64 k_fin_por_senal_ms = 2000;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr qint64 k_factor_sanitizado = 5;
#else
constexpr qint64 k_factor_sanitizado = 1;
#endif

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
        // Told once rows came in: the feed fills while the window is busy.
        const QByteArray salida = arrancar_hasta(
            hijo, QZ_LEE_UN_LIBRO, {casa.filePath(QStringLiteral("data")), db.path(), QString::number(ayudantes)}, "con filas\n");
        ASSERT_EQ(salida, QByteArray("leyendo\ncon filas\n")) << hijo.readAllStandardError().toStdString();
        QElapsedTimer reloj;
        reloj.start();
        ::kill(pid_t(hijo.processId()), SIGTERM);
        ASSERT_TRUE(hijo.waitForFinished(20000)) << "the signal ends a program whose report is being read";
        const qint64 ms = reloj.elapsed();
        std::printf("[ señal ] el programa terminó %lld ms después de SIGTERM\n", static_cast<long long>(ms));
        EXPECT_LE(ms, k_fin_por_senal_ms * k_factor_sanitizado) << "a program told to end ends within 2 s";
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
        arrancar_hasta(hijo, QZ_LEE_UN_LIBRO, {casa.filePath(QStringLiteral("data")), db.path(), QStringLiteral("4")}, "con filas\n");
    ASSERT_EQ(salida, QByteArray("leyendo\ncon filas\n")) << hijo.readAllStandardError().toStdString();
    ::kill(pid_t(hijo.processId()), SIGKILL);
    ASSERT_TRUE(hijo.waitForFinished(20000));

    revisar_archivo_con_gfix(db.path(), FinDelEscritor::matado);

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

namespace {

// A user's folders in `casa` with the books copied from `base` where the program keeps them,
// and the data source its first start writes: the program and the helpers start there alike.
QString casa_con_libros(const QString& casa, const QString& base)
{
    const QString archivo = casa + QStringLiteral("/data/quarzelo.fdb");
    if (!QDir().mkpath(casa + QStringLiteral("/data")) || !QDir().mkpath(casa + QStringLiteral("/config"))
        || !QFile::copy(base, archivo))
        return {};
    const QString config = rt::Paths::config_dir();
    rt::Paths::set_config_dir(casa + QStringLiteral("/config"));
    const bool escrita = rt::DataSources::write({QStringLiteral("Local"), archivo, QStringLiteral("SYSDBA"), {}, {}});
    rt::Paths::set_config_dir(config);
    return escrita ? archivo : QString();
}

// Runs a process of the books in `casa` (see corre_un_proceso.cpp) and kills it outright
// `tras_ms` after its output holds `hasta` (never, when negative). The time from `hasta` to
// its end when it was not killed; its output in `salida`.
qint64 correr_proceso(const QString& casa, const QString& empresa, const QStringList& proceso, const QByteArray& hasta, qint64 tras_ms,
                      QByteArray* salida)
{
    QProcess hijo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("FIREBIRD"));
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    hijo.setProcessEnvironment(env);
    hijo.start(QStringLiteral(QZ_CORRE_UN_PROCESO), QStringList{casa + QStringLiteral("/data"), casa + QStringLiteral("/config"),
                                                                QStringLiteral("ConnectString='DSN=Local'"), empresa}
                                                        + proceso);
    QElapsedTimer reloj;
    esperar(
        [&] {
            hijo.waitForReadyRead(2);
            *salida += hijo.readAllStandardOutput();
            if (!reloj.isValid() && salida->contains(hasta))
                reloj.start();
            if (hijo.state() == QProcess::NotRunning)
                return true;
            if (reloj.isValid() && tras_ms >= 0 && reloj.elapsed() >= tras_ms) {
                ::kill(pid_t(hijo.processId()), SIGKILL);
                return true;
            }
            return false;
        },
        300000);
    hijo.waitForFinished(60000);
    *salida += hijo.readAllStandardOutput();
    const QByteArray errores = hijo.readAllStandardError();
    if (tras_ms < 0) {
        EXPECT_EQ(hijo.exitCode(), 0) << salida->toStdString() << errores.toStdString();
    }
    return reloj.isValid() ? reloj.elapsed() : -1;
}

// The figures the database keeps beside the lines agree with them: each document's totals,
// and what each charge has applied and each credit applies.
void revisar_totales(rt::Transaction& tr, const QString& empresa)
{
    EXPECT_EQ(numero_de(tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables d LEFT JOIN resumenes_de_documentos r "
                                           "ON r.idf_documento_contable = d.id_documento_contable WHERE d.idf_empresa = ? AND ("
                                           "COALESCE(r.debe, 0) <> COALESCE((SELECT SUM(l.debe) FROM detalles_de_documentos l "
                                           "  WHERE l.idf_documento_contable = d.id_documento_contable), 0) "
                                           "OR COALESCE(r.haber, 0) <> COALESCE((SELECT SUM(l.haber) FROM detalles_de_documentos l "
                                           "  WHERE l.idf_documento_contable = d.id_documento_contable), 0) "
                                           "OR COALESCE(r.lineas, 0) <> (SELECT COUNT(*) FROM detalles_de_documentos l "
                                           "  WHERE l.idf_documento_contable = d.id_documento_contable) "
                                           "OR r.descuadrado IS DISTINCT FROM IIF(r.debe <> r.haber, 'S', 'N'))"),
                         {empresa}),
              0);
    EXPECT_EQ(numero_de(tr, QStringLiteral("SELECT COUNT(*) FROM resumenes_de_documentos r WHERE NOT EXISTS (SELECT 1 FROM "
                                           "documentos_contables d WHERE d.id_documento_contable = r.idf_documento_contable)")),
              0);
    EXPECT_EQ(numero_de(tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables d WHERE d.idf_empresa = ? AND "
                                           "d.estado_del_documento = 'A' AND COALESCE((SELECT SUM(l.debe - l.haber) FROM "
                                           "detalles_de_documentos l WHERE l.idf_documento_contable = d.id_documento_contable), 0) <> 0"),
                         {empresa}),
              0);
    EXPECT_EQ(aplicado_errado(tr, empresa), 0);
    EXPECT_EQ(aplicado_activo_errado(tr), 0);
    EXPECT_EQ(movimientos_errados(tr), 0);
}

// The year's closing document as "account debit credit" lines, and its key.
// The closing's lines as text; `claves` gets their keys, which a replacing closing writes anew
// while the closing keeps its own key and number.
QStringList lineas_del_cierre(rt::Transaction& tr, const QString& periodo, QStringList* claves)
{
    QStringList ids, lineas;
    rt::Statement st(tr, QStringLiteral("SELECT d.id_documento_contable FROM documentos_contables d JOIN origenes_de_documentos o "
                                        "ON o.id_origen_de_documento = d.idf_origen_de_documento "
                                        "WHERE d.idf_periodo_mensual = ? AND o.nombre_corto = 'CIERRE'"));
    QList<rt::Value> fila;
    EXPECT_EQ(st.open({periodo}), 0) << tr.sql_err_text().toStdString();
    while (st.fetch(fila) == 0)
        ids << fila.value(0).to_string();
    st.close();
    EXPECT_EQ(ids.size(), 1) << "one closing, neither none nor two";
    claves->clear();
    rt::Statement l(tr, QStringLiteral("SELECT c.cuenta, l.debe, l.haber, l.id_detalle_de_documento FROM detalles_de_documentos l "
                                       "JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable "
                                       "WHERE l.idf_documento_contable = ? ORDER BY c.cuenta, l.debe, l.haber"));
    EXPECT_EQ(l.open({ids.value(0)}), 0);
    while (l.fetch(fila) == 0) {
        lineas << QStringLiteral("%1 %2 %3").arg(fila.value(0).to_string(), fila.value(1).to_string(), fila.value(2).to_string());
        *claves << fila.value(3).to_string();
    }
    claves->sort();
    return lineas;
}

} // namespace

// A process that writes the books, killed outright at several moments of its one transaction:
// the CSV import of invoices with the payments applied to them, and the annual closing that
// replaces the year's closing. The file then passes gfix, the program starts on it and reaches
// the login, and the process's work is there whole or not at all, with every total the
// database keeps agreeing with the lines.
TEST(Senales, KilledWhileAProcessWritesTheBooksItsWorkIsWholeOrAbsent)
{
    TestDatabase db(TestDatabase::Content::Demo);
    QTemporaryDir trabajo;
    QString empresa, ano, cierre, gasto, proveedores, banco;
    QDate mes;
    std::int64_t documentos_antes = 0;
    {
        auto tr = db.connect();
        ASSERT_TRUE(tr);
        ASSERT_EQ(tr->select_into(QStringLiteral("SELECT MIN(id_empresa) FROM empresas"), {}, {empresa}), 0);
        ASSERT_EQ(tr->select_into(QStringLiteral("SELECT FIRST 1 m.mes, a.ano FROM periodos_mensuales m JOIN periodos_anuales a "
                                                 "ON a.id_periodo_anual = m.idf_periodo_anual WHERE m.idf_empresa = ? "
                                                 "AND m.correlativo <= 12 AND m.periodo_abierto = 'S' ORDER BY m.mes DESC"),
                                  {empresa}, {mes, ano}),
                  0);
        ASSERT_EQ(tr->select_into(QStringLiteral("SELECT m.id_periodo_mensual FROM periodos_mensuales m JOIN periodos_anuales a "
                                                 "ON a.id_periodo_anual = m.idf_periodo_anual WHERE m.idf_empresa = ? AND a.ano = ? "
                                                 "AND m.correlativo = 13"),
                                  {empresa, ano.toInt()}, {cierre}),
                  0);
        ASSERT_EQ(tr->execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE id_periodo_mensual = ?"), {cierre}),
                  0);
        const QString hoja = QStringLiteral("SELECT FIRST 1 c.cuenta FROM cuentas_contables c WHERE c.idf_empresa = ? AND c.cuenta "
                                            "STARTING WITH ? AND NOT EXISTS (SELECT 1 FROM cuentas_contables h "
                                            "WHERE h.idf_cuenta_padre = c.id_cuenta_contable) ORDER BY c.cuenta");
        ASSERT_EQ(tr->select_into(hoja, {empresa, QStringLiteral("6")}, {gasto}), 0);
        ASSERT_EQ(tr->select_into(hoja, {empresa, QStringLiteral("2.1.01")}, {proveedores}), 0);
        ASSERT_EQ(tr->select_into(hoja, {empresa, QStringLiteral("1.1.01")}, {banco}), 0);
        ASSERT_EQ(tr->commit(), 0);
        tr->disconnect();
    }

    // The year's first closing, then a base where every line and application is written as
    // slowly as on a busy disk, so that the kills land inside the transactions.
    const QString casa_base = trabajo.filePath(QStringLiteral("base"));
    const QString base = casa_con_libros(casa_base, db.path());
    ASSERT_FALSE(base.isEmpty());
    QByteArray primer_cierre;
    correr_proceso(casa_base, empresa, {QStringLiteral("cerrar"), ano}, "fin", -1, &primer_cierre);
    ASSERT_TRUE(primer_cierre.contains("fin ")) << primer_cierre.toStdString();
    QStringList cierre_anterior;
    QStringList lineas_de_cierre;
    {
        rt::Transaction tr;
        tr.database = base;
        ASSERT_EQ(tr.connect(), 0) << tr.sql_err_text().toStdString();
        lineas_de_cierre = lineas_del_cierre(tr, cierre, &cierre_anterior);
        ASSERT_GT(lineas_de_cierre.size(), 2);
        documentos_antes = numero_de(tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_empresa = ?"), {empresa});
        for (const char* tabla : {"detalles_de_documentos", "aplicaciones_de_documentos"})
            ASSERT_EQ(tr.execute_immediate(QStringLiteral("CREATE TRIGGER prueba_lenta_%1 FOR %2 AFTER INSERT AS "
                                                          "DECLARE i INTEGER = 0; BEGIN WHILE (i < 150000) DO i = i + 1; END")
                                               .arg(QString::fromLatin1(tabla).section(u'_', 0, 0), QString::fromLatin1(tabla))),
                      0)
                << tr.sql_err_text().toStdString();
        ASSERT_EQ(tr.commit(), 0);
        tr.disconnect();
    }

    // Invoices and the payments that pay part of each.
    constexpr int pares = 40;
    const QString csv = trabajo.filePath(QStringLiteral("compras.csv"));
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QString fecha = mes.toString(QStringLiteral("dd/MM/yyyy"));
        QString texto = QStringLiteral("fecha,tipo,numero,descripcion,cuenta,debe,haber,nit,valor,aplicacion\n");
        for (int i = 1; i <= pares; ++i)
            texto += QStringLiteral("%1,COMPRA,QK-%2,Compra,%3,100.00,,576937-K,100.00,\n"
                                    "%1,COMPRA,QK-%2,Compra,%4,,100.00,,,\n"
                                    "%1,PAGO,QP-%2,Pago,%4,60.00,,576937-K,60.00,COMPRA QK-%2=60.00\n"
                                    "%1,PAGO,QP-%2,Pago,%5,,60.00,,,\n")
                         .arg(fecha)
                         .arg(i)
                         .arg(gasto, proveedores, banco);
        f.write(texto.toUtf8());
    }

    struct Proceso {
        const char* que;
        QStringList argumentos;
        QByteArray pregunta; // the last question before the transaction's writes
        // Whether the books hold its work whole (true), not at all (false); fails on anything between.
        std::function<bool(rt::Transaction&)> hecho;
    };
    const QList<Proceso> procesos = {
        {"importación con aplicaciones", {QStringLiteral("importar"), csv}, QStringLiteral("¿Importar los documentos?").toUtf8(),
         [&](rt::Transaction& tr) {
             const QList<std::int64_t> visto{
                 numero_de(tr, QStringLiteral("SELECT COUNT(*) FROM importaciones WHERE idf_empresa = ?"), {empresa}),
                 numero_de(tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_empresa = ?"), {empresa}) - documentos_antes,
                 numero_de(tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_importacion IS NOT NULL")),
                 numero_de(tr, QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos l JOIN documentos_contables d "
                                              "ON d.id_documento_contable = l.idf_documento_contable WHERE d.idf_importacion IS NOT NULL")),
                 numero_de(tr, QStringLiteral("SELECT COUNT(*) FROM aplicaciones_de_documentos a JOIN documentos_contables p "
                                              "ON p.id_documento_contable = a.idf_documento_contable WHERE p.idf_importacion IS NOT NULL")),
             };
             const QList<std::int64_t> entera{1, 2 * pares, 2 * pares, 4 * pares, pares};
             const QList<std::int64_t> ninguna(entera.size(), 0);
             EXPECT_TRUE(visto == entera || visto == ninguna) << ::testing::PrintToString(visto);
             return visto == entera;
         }},
        {"cierre anual que reemplaza el anterior", {QStringLiteral("cerrar"), ano}, QStringLiteral("¿Reemplazarlo?").toUtf8(),
         [&](rt::Transaction& tr) {
             QStringList claves;
             EXPECT_EQ(lineas_del_cierre(tr, cierre, &claves), lineas_de_cierre);
             return claves != cierre_anterior;
         }},
    };
    // Killed this far into the time the process takes to end from its last question, or at
    // its last word, once it has committed.
    const QList<double> momentos = {0.0, 0.2, 0.5, 0.8};
    int caso = 0;
    for (const Proceso& p : procesos) {
        SCOPED_TRACE(p.que);
        qint64 dura = -1;
        for (int m = -1; m <= momentos.size(); ++m) {
            const bool al_final = m == momentos.size();
            SCOPED_TRACE(m < 0 ? std::string("sin matarlo") : al_final ? std::string("al terminar") : std::to_string(momentos[m]));
            const QString casa = trabajo.filePath(QStringLiteral("caso%1").arg(++caso));
            const QString archivo = casa_con_libros(casa, base);
            ASSERT_FALSE(archivo.isEmpty());
            QByteArray salida;
            const qint64 tras = m < 0 || al_final ? (al_final ? 0 : -1) : qint64(momentos[m] * double(dura));
            const qint64 t = correr_proceso(casa, empresa, p.argumentos, al_final ? QByteArray("fin ") : p.pregunta, tras, &salida);
            if (m < 0) {
                dura = t;
                ASSERT_GT(dura, 0) << salida.toStdString();
                std::printf("[ proceso ] %s: %lld ms desde la última pregunta\n", p.que, static_cast<long long>(dura));
            }
            const bool termino = salida.contains("fin ");

            revisar_archivo_con_gfix(archivo, m < 0 ? FinDelEscritor::ordenado : FinDelEscritor::matado);
            {
                Programa programa(casa);
                ASSERT_TRUE(programa.en_el_ingreso(300000)) << "the program starts on the books\n" << programa.registro().toStdString();
                programa.senal(SIGTERM);
                EXPECT_GE(programa.fin(120000), 0);
            }
            rt::Transaction tr;
            tr.database = archivo;
            ASSERT_EQ(tr.connect(), 0) << tr.sql_err_text().toStdString();
            const bool entero = p.hecho(tr);
            if (termino) {
                EXPECT_TRUE(entero) << "what the process said it committed is there";
            }
            std::printf("[ proceso ] %s, %s: %s\n", p.que,
                        m < 0 ? "sin matarlo" : al_final ? "al terminar" : QByteArray::number(momentos[m]).constData(),
                        entero ? "hecho entero" : "sin rastro");
            revisar_totales(tr, empresa);
            tr.disconnect();
        }
    }
}
