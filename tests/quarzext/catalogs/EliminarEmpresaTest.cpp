/*
 * Tests the removal of a whole company through w_eliminar_empresa, from the choice of its row to
 * the state of the database afterwards. Set-up takes a snapshot of the rows of both companies, and
 * the tests compare against it to prove that a refusal changes nothing and that a deletion leaves
 * the other company alone. The message boxes are part of what is tested: they are answered from a
 * queue in Answers, then read back for text, buttons and default. The outcomes covered are a
 * refusal for the open company, an answer of No, a full deletion and an error from the database.
 */
#include "LibrosDeCatalogos.h"

#include "app/globals.h"
#include "catalogs/w_eliminar_empresa.h"
#include "support/consultas.h"
#include "companydata/TablasDeEmpresa.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "support/quarzext/filas_de_empresa.h"
#include "testing/Answers.h"

#include <gtest/gtest.h>

using rt::testing::Answers;

namespace {

class EliminarEmpresa : public LibrosDeCatalogos {
protected:
    void SetUp() override
    {
        LibrosDeCatalogos::SetUp();
        ASSERT_EQ(tr().execute(QStringLiteral("INSERT INTO usuarios (id_usuario, password) VALUES ('ana', 'x')")), 0);
        ASSERT_EQ(tr().execute(QStringLiteral("INSERT INTO derechos (idf_empresa, idf_usuario, derecho) VALUES (?, 'ana', '3')"), {otra}), 0);
        ASSERT_EQ(tr().commit(), 0);
        // Snapshots are taken after the inserts and the commit, so ana's right on the second
        // company is part of the baseline.
        de_demo = filas_de_empresa(tr(), demo);
        de_otra = filas_de_empresa(tr(), otra);
        // Makes sure there is real data to lose; with a nearly empty company the deletion test
        // would prove little.
        ASSERT_GT(de_otra.size(), 100);
        w = dynamic_cast<w_eliminar_empresa*>(rt::Window::open(QStringLiteral("w_eliminar_empresa")));
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override
    {
        // The pointer stays null when set-up fails before the window opens, or when the window
        // opened has another type and the cast gives null.
        if (w)
            w->close();
        LibrosDeCatalogos::TearDown();
    }

    // Chooses the company's row and presses "Eliminar la empresa".
    std::int16_t eliminar(const QString& empresa)
    {
        rt::DataWindow& dw = *w->dw_empresas();
        EXPECT_EQ(dw.set_row(fila_de(dw, QStringLiteral("id_empresa"), empresa)), 1);
        // The tests see three results: 1 when the company was deleted, 0 when the question was
        // answered No, and -1 when the deletion was refused or failed.
        return w->of_eliminar();
    }

    // Rows of the company in every table that holds company rows, the rights included.
    std::int64_t filas_de(const QString& empresa)
    {
        // The tables and the name of their company column are read from the database on each call,
        // so there is no list to maintain here. Those names are placed into the SQL text because
        // identifiers cannot be bound as parameters; the company key is bound.
        qz::TablasDeEmpresa catalogo;
        EXPECT_TRUE(catalogo.leer(tr()));
        std::int64_t n = 0;
        for (const qz::TablasDeEmpresa::Tabla& t : catalogo.tablas())
            n += contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(t.nombre, t.columna_empresa), {empresa});
        return n;
    }

    w_eliminar_empresa* w = nullptr;
    // Baselines for comparison. A test that changes a company's rows on purpose has to take its
    // snapshot again.
    QStringList de_demo;
    QStringList de_otra;
};

} // namespace

TEST_F(EliminarEmpresa, TheOpenCompanyIsRefusedAndNoKeepsEverything)
{
    EXPECT_EQ(w->dw_empresas()->row_count(), 2);
    {
        Answers usuario;
        usuario.box(QStringLiteral("No puedo eliminar la empresa «Comercializadora La Demostración, S.A.» porque es la empresa "
                                   "abierta. Cambie a otra empresa (Operación > Cambiar empresa) y vuelva a intentarlo."),
                    1);
        // One box is queued, the refusal: for the open company the confirmation question is not
        // reached.
        EXPECT_EQ(eliminar(demo), -1);
    }
    {
        Answers usuario;
        // Answers No without fixing the text, so that the question's wording, buttons and default
        // can be checked one by one below.
        usuario.box(2);
        EXPECT_EQ(eliminar(otra), 0);
        ASSERT_EQ(usuario.boxes().size(), 1);
        const Answers::Shown& pregunta = usuario.boxes()[0];
        EXPECT_TRUE(pregunta.text.startsWith(QStringLiteral("Se eliminarán todos los datos de la empresa «Agrícola Otra, S.A.» "
                                                            "(NIT 7654321-0)")))
            << pregunta.text.toStdString();
        EXPECT_TRUE(pregunta.text.contains(QStringLiteral("No se podrán recuperar.")));
        EXPECT_EQ(pregunta.buttons, rt::Buttons::YesNo);
        EXPECT_EQ(pregunta.default_button, 2) << "No is the default";
    }
    EXPECT_EQ(filas_de_empresa(tr(), otra), de_otra);
    EXPECT_EQ(filas_de_empresa(tr(), demo), de_demo);
    EXPECT_EQ(w->dw_empresas()->row_count(), 2);
}

TEST_F(EliminarEmpresa, YesRemovesEveryRowOfTheCompanyInOneGoAndLeavesTheOtherIntact)
{
    // Must be counted before the deletion, because the closing message quotes this number and
    // afterwards the count is zero. The test formats it with the default locale, so digit grouping
    // has to match as well.
    const std::int64_t filas = filas_de(otra);
    {
        Answers usuario;
        usuario.box(1).box(QStringLiteral("Se eliminaron los datos de la empresa «Agrícola Otra, S.A.» (%1 filas).")
                               .arg(QLocale().toString(qlonglong(filas))),
                           1);
        EXPECT_EQ(eliminar(otra), 1);
    }
    EXPECT_EQ(filas_de(otra), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM empresas WHERE id_empresa = ?"), {otra}), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM usuarios WHERE id_usuario = 'ana'")), 1) << "users stay";
    // Looks for rows of the two tables whose monthly period no longer exists, and adds both
    // counts. The one-row Firebird table rdb$database lets the sum come back as a single value.
    EXPECT_EQ(contar(QStringLiteral("SELECT (SELECT COUNT(*) FROM movimientos_de_periodos s WHERE NOT EXISTS (SELECT 1 FROM "
                                    "periodos_mensuales m WHERE m.id_periodo_mensual = s.idf_periodo_mensual)) + (SELECT COUNT(*) "
                                    "FROM movimientos_pendientes s WHERE NOT EXISTS (SELECT 1 FROM periodos_mensuales m WHERE "
                                    "m.id_periodo_mensual = s.idf_periodo_mensual)) FROM rdb$database")),
              0)
        << "its periods' sums go with it";
    EXPECT_EQ(movimientos_errados(tr()), 0);
    EXPECT_EQ(filas_de_empresa(tr(), demo), de_demo);
    EXPECT_EQ(w->dw_empresas()->row_count(), 1) << "the list follows";
}

TEST_F(EliminarEmpresa, ARefusalOfTheDatabaseDeletesNothingAndSaysWhy)
{
    // A document type of the open company uses the other company's bank account.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE tipos_de_documento SET idf_cuentabancaria = "
                                          "(SELECT FIRST 1 id_cuentabancaria FROM cuentas_bancarias WHERE idf_empresa = ?) "
                                          "WHERE idf_empresa = ? AND nombre_corto = 'CHEQUE'"),
                           {otra, demo}),
              0);
    ASSERT_EQ(tr().commit(), 0);
    // The update above changed a row of the demo company, so the snapshot from set-up no longer
    // fits and is replaced.
    de_demo = filas_de_empresa(tr(), demo);
    {
        Answers usuario;
        // The first 1 says Yes to the question and the second dismisses the error message, which
        // is why the text is read from the second box.
        usuario.box(1).box(1);
        EXPECT_EQ(eliminar(otra), -1);
        ASSERT_EQ(usuario.boxes().size(), 2);
        const QString mensaje = usuario.boxes()[1].text;
        EXPECT_TRUE(mensaje.startsWith(QStringLiteral("No se eliminó nada de la empresa «Agrícola Otra, S.A.».\nNo se puede "
                                                      "eliminar ni cambiar")))
            << mensaje.toStdString();
        // The message must also say what still uses the data, not merely that the deletion failed.
        EXPECT_TRUE(mensaje.contains(QStringLiteral(": lo usan "))) << mensaje.toStdString();
    }
    // The error comes after the user said Yes, so equal snapshots show that no partial deletion
    // was left behind in either company.
    EXPECT_EQ(filas_de_empresa(tr(), otra), de_otra);
    EXPECT_EQ(filas_de_empresa(tr(), demo), de_demo);
    EXPECT_EQ(w->dw_empresas()->row_count(), 2);
}
