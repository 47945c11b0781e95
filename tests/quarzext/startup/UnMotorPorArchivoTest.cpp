// Two copies of the program with data folders of their own (two users, or two PCs on a shared
// folder) have two embedded engines, each with its own lock folder: on one file they would
// overwrite each other's pages. The second is refused before it writes, whatever name it gives
// the file and whoever runs it; when the file's lock cannot be taken or looked at, it is
// refused too.
#include "db/EmbeddedFileLock.h"
#include "db/Transaction.h"
#include "support/esperar.h"
#include "support/gfix.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <optional>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A user of this machine other than the tests' own, for the processes started as them.
struct Usuario {
    uid_t uid;
    gid_t gid;
};
// Two users who share a group, as an office's do.
constexpr gid_t k_grupo = 47100;
constexpr Usuario k_ana{47101, k_grupo};
constexpr Usuario k_beto{47102, k_grupo};

// The writing program on `archivo` with the data folder `datos` of `casa`, for `segundos`
// (0: until terminar()), as this process's user or as `usuario` with umask 022.
class Escritor {
public:
    Escritor(const QString& casa, const QString& datos, const QString& archivo, int segundos,
             std::optional<Usuario> usuario = std::nullopt, const QProcessEnvironment& mas = {})
    {
        const QString carpeta = casa + u'/' + datos;
        QDir().mkpath(carpeta);
        QDir().mkpath(carpeta + QStringLiteral("-config"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("FIREBIRD"));
        env.remove(QStringLiteral("FIREBIRD_LOCK"));
        env.insert(mas);
        if (usuario) {
            for (const QString& d : {carpeta, carpeta + QStringLiteral("-config")})
                EXPECT_EQ(::chown(QFile::encodeName(d).constData(), usuario->uid, usuario->gid), 0);
            env.insert(QStringLiteral("HOME"), carpeta);
            const Usuario u = *usuario;
            proceso_.setChildProcessModifier([u] {
                if (::setgroups(1, &u.gid) != 0 || ::setgid(u.gid) != 0 || ::setuid(u.uid) != 0)
                    ::_exit(90);
                ::umask(022);
            });
        }
        proceso_.setProcessEnvironment(env);
        proceso_.start(QStringLiteral(QZ_ESCRIBE_SIN_SERVIDOR),
                       {carpeta, carpeta + QStringLiteral("-config"), archivo, QString::number(segundos)});
        EXPECT_TRUE(proceso_.waitForStarted(10000));
    }
    ~Escritor()
    {
        if (proceso_.state() != QProcess::NotRunning) {
            proceso_.kill();
            proceso_.waitForFinished(10000);
        }
    }
    // Its output once it holds `hasta` or it ended.
    QByteArray hasta(const QByteArray& texto)
    {
        esperar([&] {
            proceso_.waitForReadyRead(10);
            salida_ += proceso_.readAllStandardOutput();
            return salida_.contains(texto) || proceso_.state() == QProcess::NotRunning;
        });
        salida_ += proceso_.readAllStandardOutput();
        return salida_;
    }
    // Told to stop writing (segundos 0), its exit code once it ended.
    int fin()
    {
        proceso_.closeWriteChannel();
        EXPECT_TRUE(proceso_.waitForFinished(120000));
        salida_ += proceso_.readAllStandardOutput();
        return proceso_.exitCode();
    }
    const QByteArray& salida() const { return salida_; }
    QString dicho() const { return QString::fromUtf8(salida_); }

private:
    QProcess proceso_;
    QByteArray salida_;
};

// A database with the writers' table in a folder of `casa`.
QString base_de_escritores(const QTemporaryDir& casa)
{
    const QString archivo = casa.filePath(QStringLiteral("compartida/libros.fdb"));
    EXPECT_TRUE(QDir().mkpath(casa.filePath(QStringLiteral("compartida"))));
    QString error;
    EXPECT_TRUE(rt::Transaction::create_database(archivo, &error)) << error.toStdString();
    rt::Transaction tr;
    tr.database = archivo;
    EXPECT_EQ(tr.connect(), 0) << tr.sql_err_text().toStdString();
    EXPECT_EQ(tr.execute_immediate(QStringLiteral("CREATE TABLE marcas (id BIGINT NOT NULL PRIMARY KEY, texto VARCHAR(40))")), 0);
    EXPECT_EQ(tr.execute_immediate(QStringLiteral("CREATE SEQUENCE sq_marcas")), 0);
    EXPECT_EQ(tr.commit(), 0);
    EXPECT_EQ(tr.disconnect(), 0);
    return archivo;
}

// Refused as a second engine is, and told what to do.
void rechazado_por_otro_motor(Escritor& e)
{
    EXPECT_EQ(e.fin(), 4) << e.salida().toStdString();
    const QString dicho = e.dicho();
    EXPECT_TRUE(dicho.startsWith(QStringLiteral("rechazo La base de datos "))) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(QStringLiteral("Dos motores en un mismo archivo lo dañan"))) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(QStringLiteral("servidor de Firebird 3"))) << dicho.toStdString();
    EXPECT_FALSE(dicho.contains(QStringLiteral("de el "))) << dicho.toStdString();
}

struct Herramienta {
    int salida = -1;
    QString fuera;
    QString errores;
};

// tools/fbenv for the data folder `datos` of `casa` and the database `archivo`.
Herramienta fbenv(const QString& casa, const QString& datos, const QString& archivo)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUARZELO_DATA"), casa + u'/' + datos);
    env.insert(QStringLiteral("QZ_BUILD_DIR"), QStringLiteral(QZ_CARPETA_DE_COMPILACION));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QZ_FBENV), {archivo});
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

bool es_root() { return ::geteuid() == 0; }

// `casa` and the shared folder open to the group's users; `archivo` theirs, read and written
// by the group only.
void carpeta_del_grupo(const QTemporaryDir& casa, const QString& archivo, const Usuario& dueno)
{
    ASSERT_EQ(::chmod(QFile::encodeName(casa.path()).constData(), 0755), 0);
    const QByteArray carpeta = QFile::encodeName(QFileInfo(archivo).absolutePath());
    ASSERT_EQ(::chown(carpeta.constData(), 0, k_grupo), 0);
    ASSERT_EQ(::chmod(carpeta.constData(), 02775), 0);
    ASSERT_EQ(::chown(QFile::encodeName(archivo).constData(), dueno.uid, dueno.gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(archivo).constData(), 0660), 0);
}

} // namespace

TEST(UnMotorPorArchivo, ASecondEngineIsRefusedBeforeItWritesByEveryNameOfTheFileAndTheSameDataFolderStillOpensIt)
{
    QTemporaryDir casa;
    ASSERT_TRUE(casa.isValid());
    const QString archivo = base_de_escritores(casa);
    // Other names of the same file, from another folder.
    ASSERT_TRUE(QDir().mkpath(casa.filePath(QStringLiteral("otra"))));
    const QString enlace = casa.filePath(QStringLiteral("otra/enlace.fdb"));
    ASSERT_TRUE(QFile::link(archivo, enlace));
    const QString otro_nombre = casa.filePath(QStringLiteral("otra/mismo.fdb"));
    ASSERT_EQ(::link(QFile::encodeName(archivo).constData(), QFile::encodeName(otro_nombre).constData()), 0);
    const QString rodeo = casa.filePath(QStringLiteral("otra/../compartida/./libros.fdb"));

    Escritor primero(casa.path(), QStringLiteral("ana"), archivo, 0);
    ASSERT_TRUE(primero.hasta("abierta").contains("abierta")) << primero.salida().toStdString();
    const struct {
        const char* que;
        QString nombre;
    } nombres[] = {
        {"el mismo nombre", archivo},
        {"un enlace simbólico desde otra carpeta", enlace},
        {"un enlace duro en otra carpeta", otro_nombre},
        {"otra forma de escribir la ruta", rodeo},
    };
    for (const auto& n : nombres) {
        SCOPED_TRACE(n.que);
        // Another user's data folder: refused.
        Escritor otro(casa.path(), QStringLiteral("beto"), n.nombre, 1);
        rechazado_por_otro_motor(otro);
        // A second copy with the same data folder shares the engine's lock folder: it opens.
        Escritor mismo(casa.path(), QStringLiteral("ana"), n.nombre, 1);
        EXPECT_EQ(mismo.fin(), 0) << mismo.salida().toStdString();
        EXPECT_TRUE(mismo.salida().contains("escritas ")) << mismo.salida().toStdString();
    }
    // The refusal names the machine that holds the file.
    {
        Escritor otro(casa.path(), QStringLiteral("beto"), enlace, 1);
        EXPECT_EQ(otro.fin(), 4);
        EXPECT_TRUE(otro.dicho().contains(QStringLiteral("o del equipo «%1»").arg(QSysInfo::machineHostName()))) << otro.salida().toStdString();
    }
    EXPECT_EQ(primero.fin(), 0) << primero.salida().toStdString();
    revisar_archivo_con_gfix(archivo);

    // Once nobody has it open, the other data folder opens it.
    Escritor despues(casa.path(), QStringLiteral("beto"), enlace, 1);
    EXPECT_EQ(despues.fin(), 0) << despues.salida().toStdString();
    revisar_archivo_con_gfix(archivo);
}

TEST(UnMotorPorArchivo, AnotherUserOfTheGroupIsRefusedWhileTheFirstHasTheFileAndOpensItAfter)
{
    if (!es_root())
        GTEST_SKIP() << "starting processes as other users needs root";
    QTemporaryDir casa;
    ASSERT_TRUE(casa.isValid());
    const QString archivo = base_de_escritores(casa);
    carpeta_del_grupo(casa, archivo, k_ana);

    Escritor ana(casa.path(), QStringLiteral("ana"), archivo, 0, k_ana);
    ASSERT_TRUE(ana.hasta("abierta").contains("abierta")) << ana.salida().toStdString();
    {
        Escritor beto(casa.path(), QStringLiteral("beto"), archivo, 1, k_beto);
        rechazado_por_otro_motor(beto);
    }
    EXPECT_EQ(ana.fin(), 0) << ana.salida().toStdString();
    revisar_archivo_con_gfix(archivo);
    // Whatever ana's umask left beside the file does not keep beto out once she is gone.
    Escritor beto(casa.path(), QStringLiteral("beto"), archivo, 1, k_beto);
    EXPECT_EQ(beto.fin(), 0) << beto.salida().toStdString();
    revisar_archivo_con_gfix(archivo);
}

TEST(UnMotorPorArchivo, AFileWhoseLockCannotBeTakenOrLookedAtIsRefusedWithWhatToDo)
{
    QTemporaryDir casa;
    ASSERT_TRUE(casa.isValid());
    const QString archivo = base_de_escritores(casa);
    QProcessEnvironment sin_bloqueos;
    sin_bloqueos.insert(QStringLiteral("LD_PRELOAD"),
                        QStringLiteral(QZ_SIN_BLOQUEOS) + (qEnvironmentVariableIsSet("LD_PRELOAD") ? u':' + qEnvironmentVariable("LD_PRELOAD") : QString()));
    sin_bloqueos.insert(QStringLiteral("ASAN_OPTIONS"),
                        qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":verify_asan_link_order=0"));
    {
        SCOPED_TRACE("una carpeta sin bloqueos de archivos");
        Escritor e(casa.path(), QStringLiteral("ana"), archivo, 1, std::nullopt, sin_bloqueos);
        EXPECT_EQ(e.fin(), 4) << e.salida().toStdString();
        EXPECT_TRUE(e.dicho().startsWith(QStringLiteral("rechazo No se pudo comprobar que ningún otro programa"))) << e.salida().toStdString();
        EXPECT_TRUE(e.dicho().contains(QStringLiteral("no permite los bloqueos de archivos"))) << e.salida().toStdString();
        EXPECT_TRUE(e.dicho().contains(QStringLiteral("servidor de Firebird 3"))) << e.salida().toStdString();
    }
    if (es_root()) {
        SCOPED_TRACE("un archivo que el usuario no puede abrir");
        carpeta_del_grupo(casa, archivo, k_ana);
        ASSERT_EQ(::chmod(QFile::encodeName(archivo).constData(), 0600), 0);
        Escritor e(casa.path(), QStringLiteral("beto"), archivo, 1, k_beto);
        EXPECT_EQ(e.fin(), 4) << e.salida().toStdString();
        EXPECT_TRUE(e.dicho().startsWith(QStringLiteral("rechazo No se pudo comprobar que ningún otro programa"))) << e.salida().toStdString();
        EXPECT_TRUE(e.dicho().contains(QStringLiteral("chmod g+rw"))) << e.salida().toStdString();
    }
    revisar_archivo_con_gfix(archivo);
}

TEST(UnMotorPorArchivo, FirebirdsToolsGetTheVariablesOnlyWhenNoEngineOfAnotherDataFolderHasTheFile)
{
    QTemporaryDir casa;
    ASSERT_TRUE(casa.isValid());
    const QString archivo = base_de_escritores(casa);
    const QString enlace = casa.filePath(QStringLiteral("enlace.fdb"));
    ASSERT_TRUE(QFile::link(archivo, enlace));

    Escritor beto(casa.path(), QStringLiteral("beto"), archivo, 0);
    ASSERT_TRUE(beto.hasta("abierta").contains("abierta")) << beto.salida().toStdString();
    {
        // Another data folder: nothing to eval, and the reason.
        const Herramienta h = fbenv(casa.path(), QStringLiteral("ana"), enlace);
        EXPECT_EQ(h.salida, 1) << h.errores.toStdString();
        EXPECT_FALSE(h.fuera.contains(QStringLiteral("export"))) << h.fuera.toStdString();
        EXPECT_TRUE(h.errores.contains(QStringLiteral("Dos motores en un mismo archivo lo dañan"))) << h.errores.toStdString();
    }
    {
        // The data folder of the program that has it: the tools may open it beside it.
        const Herramienta h = fbenv(casa.path(), QStringLiteral("beto"), archivo);
        EXPECT_EQ(h.salida, 0) << h.errores.toStdString();
        EXPECT_TRUE(h.fuera.contains(QStringLiteral("export FIREBIRD='%1/beto/firebird'").arg(casa.path()))) << h.fuera.toStdString();
        EXPECT_TRUE(h.fuera.contains(QStringLiteral("export FIREBIRD_LOCK='%1/beto/firebird-lock'").arg(casa.path())))
            << h.fuera.toStdString();
    }
    EXPECT_EQ(beto.fin(), 0) << beto.salida().toStdString();
    // Nobody has it: any data folder.
    const Herramienta h = fbenv(casa.path(), QStringLiteral("ana"), enlace);
    EXPECT_EQ(h.salida, 0) << h.errores.toStdString();
    EXPECT_TRUE(h.fuera.contains(QStringLiteral("export FIREBIRD="))) << h.fuera.toStdString();
    revisar_archivo_con_gfix(archivo);
}

TEST(UnMotorPorArchivo, AFirstStartWhileAnotherProcessMakesTheDatabaseNeitherMakesNorOpensIt)
{
    QTemporaryDir casa;
    ASSERT_TRUE(casa.isValid());
    const QString archivo = casa.filePath(QStringLiteral("nueva/quarzelo.fdb"));
    ASSERT_TRUE(QDir().mkpath(casa.filePath(QStringLiteral("nueva"))));
    // This process is the one making it.
    ASSERT_EQ(rt::EmbeddedFileLock::begin_creation(archivo), QString());
    {
        Escritor e(casa.path(), QStringLiteral("ana"), archivo, 1);
        EXPECT_EQ(e.fin(), 4) << e.salida().toStdString();
        EXPECT_TRUE(e.dicho().startsWith(QStringLiteral("rechazo Otro programa está creando en este momento la base de datos")))
            << e.salida().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(archivo));
    EXPECT_FALSE(QFileInfo::exists(archivo + QStringLiteral(".nueva")));
    rt::EmbeddedFileLock::end_creation(archivo);
}
