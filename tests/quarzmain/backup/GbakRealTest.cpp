#include "VentanasDeBackup.h"

#include "db/FirebirdEnvironment.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>

using namespace backup;

namespace {

// Rows per table and the sums of the amounts: what a restore must give back.
QStringList contenido(rt::Transaction& tr)
{
    QStringList out;
    QStringList tablas;
    {
        rt::Statement c(tr, QStringLiteral("SELECT TRIM(rdb$relation_name) FROM rdb$relations WHERE rdb$system_flag = 0 "
                                           "AND rdb$view_blr IS NULL ORDER BY 1"));
        EXPECT_EQ(c.open(), 0) << tr.sql_err_text().toStdString();
        QList<rt::Value> fila;
        while (c.fetch(fila) == 0)
            tablas.append(fila.value(0).to_string());
    }
    EXPECT_GT(tablas.size(), 10);
    for (const QString& t : tablas) {
        std::int64_t n = -1;
        // The names come from the database's own catalogue, not from a user.
        EXPECT_EQ(tr.select_into(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(t), {}, {n}), 0);
        out.append(t + u'=' + QString::number(n));
    }
    rt::Value debe, haber;
    EXPECT_EQ(tr.select_into(QStringLiteral("SELECT SUM(debe), SUM(haber) FROM detalles_de_documentos"), {}, {debe, haber}), 0);
    out.append(QStringLiteral("debe=") + debe.to_string());
    out.append(QStringLiteral("haber=") + haber.to_string());
    return out;
}

QStringList contenido_de(const QString& base)
{
    rt::Transaction tr;
    tr.database = base;
    if (tr.connect() != 0) {
        ADD_FAILURE() << tr.sql_err_text().toStdString();
        return {};
    }
    QStringList out = contenido(tr);
    tr.disconnect();
    return out;
}

QByteArray suma(const QString& path)
{
    QFile f(path);
    QCryptographicHash h(QCryptographicHash::Sha256);
    return f.open(QIODevice::ReadOnly) && h.addData(&f) ? h.result() : QByteArray();
}

class GbakReal : public VentanasDeBackup {
protected:
    // A backup of the test's books through the window, while the program's connection is open.
    QString sacar_backup()
    {
        auto* w = abrir<w_backup_firebird>("w_backup_firebird");
        if (!w)
            return {};
        poner(w, "directorio", carpeta(u"copias"));
        const QString ruta = carpeta(u"copias") + u'/' + celda(w, u"archivo");
        rt::testing::Answers usuario;
        usuario.box(QStringLiteral("Terminado completamente!"), 1);
        rt::testing::User::click(w->boton_ejecutar());
        w->close();
        return ruta;
    }
};

} // namespace

TEST_F(GbakReal, ABackupWhileTheProgramHoldsTheDatabaseRestoresTheSameBooks)
{
    const QStringList vivo = contenido(*conexion_.transaction());
    const QString copia = sacar_backup();
    ASSERT_GT(QFileInfo(copia).size(), 0);
    EXPECT_EQ(estacion(qz::gs_valor_programa_backup), QStringLiteral("/usr/bin/gbak"));
    EXPECT_EQ(estacion(qz::gs_valor_directorio_backup), carpeta(u"copias"));
    EXPECT_EQ(estacion(qz::gs_valor_base_remota), conexion_.database().path());

    const QString restaurada = carpeta(u"a_mano.fdb");
    QProcess gbak;
    gbak.setProcessEnvironment(rt::FirebirdEnvironment::tool_environment());
    gbak.start(QStringLiteral("gbak"), {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), copia, restaurada});
    ASSERT_TRUE(gbak.waitForFinished(120000));
    ASSERT_EQ(gbak.exitCode(), 0) << gbak.readAllStandardError().toStdString();
    EXPECT_EQ(contenido_de(restaurada), vivo);
}

TEST_F(GbakReal, TheRestoreWindowCreatesANewDatabaseAndNeverReplacesOne)
{
    const QStringList vivo = contenido(*conexion_.transaction());
    const QString copia = sacar_backup();
    ASSERT_TRUE(QFileInfo::exists(copia));
    const QByteArray registro = leer(rt::Registry::file()).toUtf8();

    auto* w = abrir<w_restore_firebird>("w_restore_firebird");
    ASSERT_NE(w, nullptr);
    {
        rt::testing::Answers usuario;
        usuario.file(copia);
        boton_del_formulario(w, "b_backup");
    }
    poner(w, "directorio", carpeta(u"restauradas"));
    const QString nueva = carpeta(u"restauradas") + u'/' + celda(w, u"archivo");
    {
        rt::testing::Answers usuario;
        usuario.box(QStringLiteral("Terminado completamente. He creado el archivo [%1]").arg(nueva), 1);
        rt::testing::User::click(w->boton_ejecutar());
        EXPECT_EQ(usuario.boxes().value(0).title, QStringLiteral("Proceso de restauración"));
    }
    EXPECT_EQ(contenido_de(nueva), vivo);
    EXPECT_EQ(leer(rt::Registry::file()).toUtf8(), registro) << "una restauración no guarda ajustes";

    // The same form again: refused before gbak, the first file untouched.
    const QByteArray antes = suma(nueva);
    {
        rt::testing::Answers usuario;
        usuario.box(QStringLiteral("Ya existe el archivo [%1]. La restauración nunca reemplaza un archivo: elija otra carpeta o "
                                   "vuelva a elegir el backup.")
                        .arg(nueva),
                    1);
        rt::testing::User::click(w->boton_ejecutar());
    }
    EXPECT_EQ(suma(nueva), antes);

    // Nor can a path typed onto the live database replace it.
    const QFileInfo viva(conexion_.database().path());
    poner(w, "directorio", viva.absolutePath());
    poner(w, "archivo", viva.fileName());
    {
        rt::testing::Answers usuario;
        usuario.box(QStringLiteral("Ya existe el archivo [%1]. La restauración nunca reemplaza un archivo: elija otra carpeta o "
                                   "vuelva a elegir el backup.")
                        .arg(viva.absoluteFilePath()),
                    1);
        rt::testing::User::click(w->boton_ejecutar());
    }
    EXPECT_EQ(contenido(*conexion_.transaction()), vivo);
    w->close();
}

TEST_F(GbakReal, ABrokenBackupLeavesNoFileAndNothingWaits)
{
    const QString copia = sacar_backup();
    QFile entera(copia);
    ASSERT_TRUE(entera.open(QIODevice::ReadOnly));
    const QByteArray datos = entera.readAll();
    escribir(carpeta(u"cortada.fbk"), datos.left(datos.size() / 2));
    escribir(carpeta(u"basura.fbk"), QByteArray(4096, 'x'));
    const struct {
        const char* archivo;
        const char* error; // gbak's own words
    } casos[] = {
        {"cortada.fbk", "Backup incomplete"},
        {"basura.fbk", "expected backup description record"},
        {"no_existe.fbk", "cannot open backup file"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.archivo);
        auto* w = abrir<w_restore_firebird>("w_restore_firebird");
        ASSERT_NE(w, nullptr);
        {
            rt::testing::Answers usuario;
            usuario.file(carpeta(QString::fromLatin1(c.archivo)));
            boton_del_formulario(w, "b_backup");
        }
        poner(w, "directorio", carpeta(u"restauradas"));
        const QString nueva = carpeta(u"restauradas") + u'/' + celda(w, u"archivo");
        rt::testing::Answers usuario;
        usuario.box(1);
        QElapsedTimer reloj;
        reloj.start();
        rt::testing::User::click(w->boton_ejecutar());
        EXPECT_LT(reloj.elapsed(), 60000);
        const QString texto = usuario.boxes().value(0).text;
        EXPECT_TRUE(texto.startsWith(QStringLiteral("El proceso terminó con código: "))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromLatin1(c.error), Qt::CaseInsensitive)) << texto.toStdString();
        EXPECT_FALSE(QFileInfo::exists(nueva)) << "no queda una base a medias";
        w->close();
    }
}

// Run by tests/server/run-server-tests with a private server.
class Server : public VentanasDeBackup {
protected:
    void SetUp() override
    {
        if (!TestDatabase::on_server())
            GTEST_SKIP() << "Sin servidor: tests/server/run-server-tests los corre con uno";
        VentanasDeBackup::SetUp();
    }
};

TEST_F(Server, ABackupOfTheServersDatabaseUsesTheDataSourcesPassword)
{
    auto* w = abrir<w_backup_firebird>("w_backup_firebird");
    ASSERT_NE(w, nullptr);
    EXPECT_NE(celda(w, u"protocol"), QStringLiteral("local"));
    EXPECT_EQ(celda(w, u"database"), conexion_.database().database());
    poner(w, "directorio", carpeta(u"copias"));
    const QString ruta = carpeta(u"copias") + u'/' + celda(w, u"archivo");
    {
        rt::testing::Answers usuario;
        usuario.box(QStringLiteral("Terminado completamente!"), 1);
        rt::testing::User::click(w->boton_ejecutar());
    }
    EXPECT_GT(QFileInfo(ruta).size(), 0);
    EXPECT_EQ(estacion(qz::gs_valor_base_remota), conexion_.database().database());
    w->close();
}
