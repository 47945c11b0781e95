#include "app/globals.h"
#include "catalogs/w_importar_empresa.h"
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
        const auto archivo = qz::CopiaDeEmpresa::exportar(*origen, empresa, &error);
        ASSERT_TRUE(archivo) << error.toStdString();
        filas_del_archivo = archivo->cantidad_de_filas();
        for (const char* nombre : {"demo.qz2", "demo.QZP"})
            ASSERT_TRUE(archivo->escribir(dir.filePath(QString::fromLatin1(nombre)), &error)) << error.toStdString();
        esperadas = filas_de_empresa(*origen, empresa);
    }

    std::int64_t empresas()
    {
        std::int64_t n = -1;
        EXPECT_EQ(destino.transaction()->select_into(QStringLiteral("SELECT COUNT(*) FROM empresas"), {}, {n}), 0);
        return n;
    }

    // Opens the import window as the File menu does and works it.
    static void importar(const QString& clase, const QString& archivo, Answers& usuario,
                         const std::function<void(w_importar_empresa&)>& trabajo)
    {
        usuario.drive(clase, [&](rt::Window& w) { trabajo(dynamic_cast<w_importar_empresa&>(w)); });
        rt::Window::open_response(clase, archivo);
    }
    static void pulsar(w_importar_empresa& w, const char* boton)
    {
        rt::testing::User::click(w.widget()->findChild<QPushButton*>(QString::fromLatin1(boton)));
    }

    TestDatabase demo_db{TestDatabase::Content::Demo};
    ConexionDePrueba destino{TestDatabase::Content::Schema};
    QTemporaryDir dir;
    QString empresa;
    qint64 filas_del_archivo = 0;
    QStringList esperadas;
};

} // namespace

TEST_F(ImportarEmpresa, TheWindowShowsWhatTheFileHoldsAndCancelWritesNothing)
{
    for (const char* clase : {"w_importar_empresa_qzp", "w_importar_empresa_qz2"}) {
        SCOPED_TRACE(clase);
        const QString archivo = dir.filePath(QString::fromLatin1(clase).endsWith(u"qzp") ? "demo.QZP" : "demo.qz2");
        Answers usuario;
        importar(QString::fromLatin1(clase), archivo, usuario, [&](w_importar_empresa& w) {
            EXPECT_EQ(w.archivo(), archivo);
            const QString texto = w.st_empresa()->text();
            EXPECT_TRUE(texto.startsWith(QStringLiteral("Empresa: Comercializadora La Demostración, S.A.\nNIT: 1234567-9\nTotal: ")))
                << texto.toStdString();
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
        EXPECT_EQ(rt::Application::instance().message().string_parm, QString());
        EXPECT_EQ(empresas(), 0) << "nothing imported";
    }
}

TEST_F(ImportarEmpresa, ImportingEitherFormIntoAFreshDatabaseGivesTheSameRows)
{
    for (const char* clase : {"w_importar_empresa_qz2", "w_importar_empresa_qzp"}) {
        SCOPED_TRACE(clase);
        ConexionDePrueba fresca(TestDatabase::Content::Schema);
        const QString archivo = dir.filePath(QString::fromLatin1(clase).endsWith(u"qzp") ? "demo.QZP" : "demo.qz2");
        Answers usuario;
        importar(QString::fromLatin1(clase), archivo, usuario, [&](w_importar_empresa& w) {
            usuario.box(QStringLiteral("Se importaron los datos de la empresa «Comercializadora La Demostración, S.A.» (%1 filas).")
                            .arg(filas_del_archivo),
                        1);
            pulsar(w, "cb_importar");
        });
        EXPECT_TRUE(usuario.all_used());
        EXPECT_EQ(rt::Application::instance().message().string_parm, QStringLiteral("1"));
        EXPECT_EQ(filas_de_empresa(*fresca.transaction(), empresa), esperadas);
        // The File menu's call after each import.
        Answers revision;
        revision.box(1);
        EXPECT_GT(rt::FunctionRegistry::instance().call(QStringLiteral("f_mejorar_rendimiento"), {QString()}).int_or(-1), 0);
        EXPECT_TRUE(revision.all_used());
    }
}

TEST_F(ImportarEmpresa, AFileThatCannotBeReadSaysWhyAndOnlyCancelIsLeft)
{
    const QString archivo = dir.filePath(QStringLiteral("roto.qzp"));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("esto no es un archivo de empresa");
    f.close();
    Answers usuario;
    importar(QStringLiteral("w_importar_empresa_qzp"), archivo, usuario, [&](w_importar_empresa& w) {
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
    // An index made on an empty table keeps a selectivity of 0 however many rows come later.
    ASSERT_EQ(tr.execute(QStringLiteral("CREATE TABLE prueba_indices (id INTEGER NOT NULL, dato VARCHAR(10))")), 0);
    ASSERT_EQ(tr.execute(QStringLiteral("CREATE INDEX ix_prueba_indices ON prueba_indices (id)")), 0);
    ASSERT_EQ(tr.commit(), 0);
    for (int i = 1; i <= 50; ++i)
        ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO prueba_indices (id, dato) VALUES (?, 'x')"), {std::int32_t(i)}), 0);
    ASSERT_EQ(tr.commit(), 0);
    const auto selectividad = [&] {
        double s = -1;
        EXPECT_EQ(tr.select_into(QStringLiteral("SELECT CAST(rdb$statistics AS DOUBLE PRECISION) FROM rdb$indices "
                                                "WHERE rdb$index_name = 'IX_PRUEBA_INDICES'"),
                                 {}, {s}),
                  0);
        return s;
    };
    EXPECT_EQ(selectividad(), 0.0);
    const QString sql = QStringLiteral("SELECT COUNT(*), SUM(IIF(rdb$statistics > 0, 1, 0)) FROM rdb$indices "
                                       "WHERE COALESCE(rdb$system_flag, 0) = 0");
    std::int64_t indices = 0, con_cifra_antes = 0, con_cifra = 0;
    ASSERT_EQ(tr.select_into(sql, {}, {indices, con_cifra_antes}), 0);
    // The demo books of a new database already bring their figures; the menu recomputes them all.
    EXPECT_GT(con_cifra_antes, indices / 2) << "a new database plans on real figures from the start";
    qz::gs_usuario = QStringLiteral("admin");
    Answers usuario;
    usuario.box(QStringLiteral("Se revisaron %1 índices de la base de datos.").arg(indices), 1);
    EXPECT_EQ(rt::FunctionRegistry::instance().call(QStringLiteral("f_mejorar_rendimiento"), {QStringLiteral("2.25.0423a")})
                  .int_or(-1),
              indices);
    EXPECT_TRUE(usuario.all_used());
    ASSERT_EQ(tr.select_into(sql, {}, {indices, con_cifra}), 0);
    EXPECT_GE(con_cifra, con_cifra_antes);
    EXPECT_NEAR(selectividad(), 1.0 / 50, 1e-6) << "fifty different keys";
    QString dato;
    EXPECT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 dato FROM bitacora_de_eventos WHERE tipo = 'MEJORA DE RENDIMIENTO' "
                                            "AND idf_usuario = 'admin'"),
                             {}, {dato}),
              0);
    EXPECT_EQ(dato, QStringLiteral("2.25.0423a")) << "the version that ran it, in the event log";
    qz::gs_usuario.clear();
}
