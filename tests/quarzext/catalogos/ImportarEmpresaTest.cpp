/*
 * Exports the demo company to two files, one for each form, and works the import windows on them
 * against databases that have the schema but no company. Each test hands its clicks and checks to
 * an Answers object, opens the window, and looks at the outcome once the window has closed: the
 * rows in the database and the text left in the application's message, which is empty after a
 * cancel and "1" after an import. The last test needs no import; it checks the index figures of a
 * demo database before and after f_mejorar_rendimiento.
 */
#include "app/globals.h"
#include "catalogos/w_importar_empresa.h"
#include "companydata/CopiaDeEmpresa.h"
#include "core/Application.h"
#include "core/FunctionRegistry.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "support/quarzext/filas_de_empresa.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

using rt::testing::Answers;

namespace {

// The demo company exported into both forms of file; the program connected to a database
// with the schema and no company.
class ImportarEmpresa : public ::testing::Test {
protected:
    void SetUp() override
    {
        qz::gs_usuario = QStringLiteral("admin");
        auto origen = demo_db.connect();
        ASSERT_TRUE(origen);
        ASSERT_EQ(origen->select_into(QStringLiteral("SELECT id_empresa FROM empresas"), {}, {empresa}), 0);
        QString error;
        // One export is written under both names, so the two files hold the same rows and can be
        // judged by the same count and the same expected list.
        const auto archivo = qz::CopiaDeEmpresa::exportar(*origen, empresa, &error);
        ASSERT_TRUE(archivo) << error.toStdString();
        filas_del_archivo = archivo->cantidad_de_filas();
        for (const char* nombre : {"demo.qz2", "demo.QZP"})
            ASSERT_TRUE(archivo->escribir(dir.filePath(QString::fromLatin1(nombre)), &error)) << error.toStdString();
        // Taken from the source database, not from the file, so a row lost in the export would
        // also show up as a difference after the import.
        esperadas = filas_de_empresa(*origen, empresa);
    }

    std::int64_t empresas()
    {
        // Starts at -1 so that a failed query cannot pass for "no companies".
        std::int64_t n = -1;
        EXPECT_EQ(destino.transaction()->select_into(QStringLiteral("SELECT COUNT(*) FROM empresas"), {}, {n}), 0);
        return n;
    }

    // Opens the import window as the File menu does and works it.
    static void importar(const QString& clase, const QString& archivo, Answers& usuario,
                         const std::function<void(w_importar_empresa&)>& trabajo)
    {
        // The work is handed over before the window opens, because the callers check the outcome
        // as soon as open_response returns. The cast is to a reference: a window of another class
        // throws instead of giving a null pointer.
        usuario.drive(clase, [&](rt::Window& w) { trabajo(dynamic_cast<w_importar_empresa&>(w)); });
        rt::Window::open_response(clase, archivo);
    }
    static void pulsar(w_importar_empresa& w, const char* boton)
    {
        // The button is looked up by its object name, not by the caption the user reads.
        rt::testing::User::click(w.widget()->findChild<QPushButton*>(QString::fromLatin1(boton)));
    }

    TestDatabase demo_db{TestDatabase::Content::Demo};
    // The target of the tests that must write nothing; empresas() counts here.
    ConexionDePrueba destino{TestDatabase::Content::Schema};
    QTemporaryDir dir;
    QString empresa;
    // Counted on the export itself; the window has to show this number and the closing message has
    // to repeat it.
    qint64 filas_del_archivo = 0;
    QStringList esperadas;
};

} // namespace

TEST_F(ImportarEmpresa, TheWindowShowsWhatTheFileHoldsAndCancelWritesNothing)
{
    for (const char* clase : {"w_importar_empresa_qzp", "w_importar_empresa_qz2"}) {
        SCOPED_TRACE(clase);
        // The end of the class name picks the file: w_importar_empresa_qzp gets demo.QZP, the
        // other one demo.qz2.
        const QString archivo = dir.filePath(QString::fromLatin1(clase).endsWith(u"qzp") ? "demo.QZP" : "demo.qz2");
        Answers usuario;
        importar(QString::fromLatin1(clase), archivo, usuario, [&](w_importar_empresa& w) {
            EXPECT_EQ(w.archivo(), archivo);
            const QString texto = w.st_empresa()->text();
            EXPECT_TRUE(texto.startsWith(QStringLiteral("Empresa: Comercializadora La Demostración, S.A.\nNIT: 1234567-9\nTotal: ")))
                << texto.toStdString();
            // The expected number is written by the default locale, which may group thousands, so
            // a file of 1234 rows need not read "1234 filas" here.
            EXPECT_TRUE(texto.contains(QLocale().toString(filas_del_archivo) + QStringLiteral(" filas"))) << texto.toStdString();
            QStringList tablas;
            for (int f = 0; f < w.dw_tablas()->rowCount(); ++f)
                tablas.append(w.dw_tablas()->item(f, 0)->text());
            EXPECT_TRUE(tablas.contains(QStringLiteral("Detalles de documentos"))) << tablas.join(u',').toStdString();
            EXPECT_EQ(tablas.first(), QStringLiteral("Empresas"));
            EXPECT_TRUE(w.cb_importar()->isEnabled());
            pulsar(w, "cb_cancelar");
        });
        EXPECT_TRUE(usuario.all_used());
        // An empty text is what tells the caller that nothing was imported; a finished import
        // leaves "1".
        EXPECT_EQ(rt::Application::instance().message().string_parm, QString());
        EXPECT_EQ(empresas(), 0) << "nothing imported";
    }
}

TEST_F(ImportarEmpresa, ImportingEitherFormIntoAFreshDatabaseGivesTheSameRows)
{
    for (const char* clase : {"w_importar_empresa_qz2", "w_importar_empresa_qzp"}) {
        SCOPED_TRACE(clase);
        // A new database on each pass, so the second form does not meet the company the first one
        // brought in. The rows are read from this database and not from the fixture's.
        ConexionDePrueba fresca(TestDatabase::Content::Schema);
        const QString archivo = dir.filePath(QString::fromLatin1(clase).endsWith(u"qzp") ? "demo.QZP" : "demo.qz2");
        Answers usuario;
        importar(QString::fromLatin1(clase), archivo, usuario, [&](w_importar_empresa& w) {
            // Queued before the click that brings the message up. The number goes in through arg()
            // with no locale, so it is expected in plain digits, unlike in the window's summary.
            usuario.box(QStringLiteral("Se importaron los datos de la empresa «Comercializadora La Demostración, S.A.» (%1 filas).")
                            .arg(filas_del_archivo),
                        1);
            pulsar(w, "cb_importar");
        });
        EXPECT_TRUE(usuario.all_used());
        EXPECT_EQ(rt::Application::instance().message().string_parm, QStringLiteral("1"));
        // Both passes are compared with the same list, which also proves the two forms equal to
        // each other.
        EXPECT_EQ(filas_de_empresa(*fresca.transaction(), empresa), esperadas);
        // The File menu's call after each import.
        EXPECT_GT(rt::FunctionRegistry::instance().call(QStringLiteral("f_mejorar_rendimiento"), {QString()}).int_or(-1), 0);
    }
}

TEST_F(ImportarEmpresa, AFileThatCannotBeReadSaysWhyAndOnlyCancelIsLeft)
{
    const QString archivo = dir.filePath(QStringLiteral("roto.qzp"));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("esto no es un archivo de empresa");
    // Closed before the window opens, so that the text has left QFile's buffer and is really in
    // the file.
    f.close();
    Answers usuario;
    importar(QStringLiteral("w_importar_empresa_qzp"), archivo, usuario, [&](w_importar_empresa& w) {
        // Only the beginning is fixed; the reason that follows the colon is left open.
        EXPECT_TRUE(w.st_empresa()->text().startsWith(QStringLiteral("No pude leer el archivo: "))) << w.st_empresa()->text().toStdString();
        EXPECT_FALSE(w.cb_importar()->isEnabled());
        EXPECT_EQ(w.dw_tablas()->rowCount(), 0);
        pulsar(w, "cb_cancelar");
    });
    EXPECT_EQ(empresas(), 0);
}

TEST(MejorarRendimiento, RecomputesTheSelectivityOfEveryIndexOfTheDemoDatabase)
{
    ConexionDePrueba conexion;
    rt::Transaction& tr = *conexion.transaction();
    // Counts the indexes that are not the system's, and among them those with a figure above zero.
    // A null figure fails the comparison and adds 0, and a null system flag is taken as 0.
    const QString sql = QStringLiteral("SELECT COUNT(*), SUM(IIF(rdb$statistics > 0, 1, 0)) FROM rdb$indices "
                                       "WHERE COALESCE(rdb$system_flag, 0) = 0");
    std::int64_t indices = 0, con_cifra_antes = 0, con_cifra = 0;
    ASSERT_EQ(tr.select_into(sql, {}, {indices, con_cifra_antes}), 0);
    // The demo books of a new database already bring their figures; the menu recomputes them all.
    EXPECT_GT(con_cifra_antes, indices / 2) << "a new database plans on real figures from the start";
    // The answer has to be the number of indexes recomputed, all of those counted above; a null
    // answer would become -1 and fail.
    EXPECT_EQ(rt::FunctionRegistry::instance().call(QStringLiteral("f_mejorar_rendimiento"), {QString()}).int_or(-1), indices);
    ASSERT_EQ(tr.select_into(sql, {}, {indices, con_cifra}), 0);
    // Not compared with the total, so an index whose figure stays at zero does not fail the test.
    EXPECT_GE(con_cifra, con_cifra_antes);
}
