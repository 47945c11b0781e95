// Two copies of the program with data folders of their own (two users, or two PCs on a shared
// folder) have two embedded engines, each with its own lock folder: on one file they would
// overwrite each other's pages. The second is refused before it writes.
#include "db/EmbeddedFileLock.h"
#include "db/Transaction.h"
#include "support/esperar.h"
#include "support/gfix.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

// The writing program on `archivo` with the data folder `datos`, for `segundos`.
class Escritor {
public:
    Escritor(const QString& casa, const QString& datos, const QString& archivo, int segundos)
    {
        QDir().mkpath(casa + u'/' + datos);
        QDir().mkpath(casa + u'/' + datos + QStringLiteral("-config"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("FIREBIRD"));
        env.remove(QStringLiteral("FIREBIRD_LOCK"));
        proceso_.setProcessEnvironment(env);
        proceso_.start(QStringLiteral(QZ_ESCRIBE_SIN_SERVIDOR), {casa + u'/' + datos, casa + u'/' + datos + QStringLiteral("-config"),
                                                                 archivo, QString::number(segundos)});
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
    int fin()
    {
        EXPECT_TRUE(proceso_.waitForFinished(120000));
        salida_ += proceso_.readAllStandardOutput();
        return proceso_.exitCode();
    }
    const QByteArray& salida() const { return salida_; }

private:
    QProcess proceso_;
    QByteArray salida_;
};

} // namespace

TEST(UnMotorPorArchivo, ASecondEngineOnTheFileIsRefusedBeforeItWritesAndTheSameDataFolderStillOpensIt)
{
    QTemporaryDir casa;
    ASSERT_TRUE(casa.isValid());
    const QString archivo = casa.filePath(QStringLiteral("compartida/libros.fdb"));
    ASSERT_TRUE(QDir().mkpath(casa.filePath(QStringLiteral("compartida"))));
    QString error;
    ASSERT_TRUE(rt::Transaction::create_database(archivo, &error)) << error.toStdString();
    {
        rt::Transaction tr;
        tr.database = archivo;
        ASSERT_EQ(tr.connect(), 0) << tr.sql_err_text().toStdString();
        ASSERT_EQ(tr.execute_immediate(QStringLiteral("CREATE TABLE marcas (id BIGINT NOT NULL PRIMARY KEY, texto VARCHAR(40))")), 0);
        ASSERT_EQ(tr.execute_immediate(QStringLiteral("CREATE SEQUENCE sq_marcas")), 0);
        ASSERT_EQ(tr.commit(), 0);
        ASSERT_EQ(tr.disconnect(), 0);
    }

    Escritor primero(casa.path(), QStringLiteral("ana"), archivo, 6);
    ASSERT_TRUE(primero.hasta("abierta").contains("abierta")) << primero.salida().toStdString();
    {
        // Another user's data folder: refused, and told what to do.
        Escritor otro(casa.path(), QStringLiteral("beto"), archivo, 2);
        EXPECT_EQ(otro.fin(), 4) << otro.salida().toStdString();
        const QString dicho = QString::fromUtf8(otro.salida());
        EXPECT_TRUE(dicho.startsWith(QStringLiteral("rechazo "))) << dicho.toStdString();
        EXPECT_TRUE(dicho.contains(QStringLiteral("Dos motores en un mismo archivo lo dañan"))) << dicho.toStdString();
        EXPECT_TRUE(dicho.contains(QStringLiteral("servidor de Firebird 3"))) << dicho.toStdString();
    }
    {
        // A second copy with the same data folder shares the engine's lock folder: it opens.
        Escritor mismo(casa.path(), QStringLiteral("ana"), archivo, 1);
        EXPECT_EQ(mismo.fin(), 0) << mismo.salida().toStdString();
        EXPECT_TRUE(mismo.salida().contains("escritas ")) << mismo.salida().toStdString();
    }
    EXPECT_EQ(primero.fin(), 0) << primero.salida().toStdString();
    revisar_archivo_con_gfix(archivo);

    // Once nobody has it open, the other data folder opens it.
    Escritor despues(casa.path(), QStringLiteral("beto"), archivo, 1);
    EXPECT_EQ(despues.fin(), 0) << despues.salida().toStdString();
    revisar_archivo_con_gfix(archivo);
    EXPECT_TRUE(QFile::exists(rt::EmbeddedFileLock::lock_file(archivo)));
}
