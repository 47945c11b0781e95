/*
 * Tests w_catalogo_base through a small catalogue of accounts, against a database that has the
 * schema. They check that a refused save is rolled back before the error box appears and keeps the
 * user's edits, that the grid fits and fills its page, and that the default answer of each
 * question leaves the data alone. SetUp registers the grid's definition under the name that the
 * window's constructor asks for, so it must run before a window is created. The boxes are answered
 * by Answers objects, which have to be alive while the action that raises the box runs.
 */
#include "db/Transaction.h"
#include "dw/DwDefinition.h"
#include "dw/view/DataWindow.h"
#include "sheets/w_catalogo_base.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A catalogue of the quadratic-reconciliation accounts, whose code the user types.
class w_catalogo_de_prueba : public w_catalogo_base {
public:
    w_catalogo_de_prueba()
    {
        set_class_name(QStringLiteral("w_catalogo_de_prueba"));
        set_dataobject(QStringLiteral("d_prueba_cuadraticas"));
    }
};

// Before answering a box, another user tries to write the row the failed save had written:
// only a transaction already rolled back lets him.
class UsuarioConVecino : public rt::testing::Answers {
public:
    explicit UsuarioConVecino(rt::Transaction& vecino) : vecino_(vecino) {}
    // Called while the box is up, which is the moment to test the lock. The neighbour's insert
    // uses the code X1, the same row the failed save wrote first; it is rolled back at once so
    // that it leaves no trace in the final count.
    int answer_message_box(const rt::MessageBoxRequest& request) override
    {
        escritura_del_vecino = vecino_.execute(
            QStringLiteral("INSERT INTO cuentas_cuadraticas (idf_empresa, id_cuenta_cuadratica, nombre_corto, nombre) "
                           "VALUES ('E1', 'X1', 'V', 'Vecino')"));
        vecino_.rollback();
        return Answers::answer_message_box(request);
    }
    // Starts at 1, not 0, so the test cannot pass if the box never came and the insert never ran.
    int escritura_del_vecino = 1;

private:
    rt::Transaction& vecino_;
};

// A catalogue of the quadratic-reconciliation accounts of a company "E1", on a database with
// the schema.
class CatalogoBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // idf_empresa has the initial value "E1" and no object on the grid, so inserted rows get
        // their company without the test setting it. The code is the key column, and the four
        // columns are all marked for update.
        rt::DwDefinition::register_source(QStringLiteral("d_prueba_cuadraticas"), R"j({
            "name": "d_prueba_cuadraticas", "style": "grid",
            "table": { "select": "SELECT idf_empresa, id_cuenta_cuadratica, nombre_corto, nombre FROM cuentas_cuadraticas",
                       "update": "cuentas_cuadraticas" },
            "columns": [
                { "name": "idf_empresa", "dbname": "cuentas_cuadraticas.idf_empresa", "type": "char(40)", "initial": "E1", "update": true },
                { "name": "id_cuenta_cuadratica", "dbname": "cuentas_cuadraticas.id_cuenta_cuadratica", "type": "char(10)", "key": true, "update": true },
                { "name": "nombre_corto", "dbname": "cuentas_cuadraticas.nombre_corto", "type": "char(10)", "update": true },
                { "name": "nombre", "dbname": "cuentas_cuadraticas.nombre", "type": "char(200)", "update": true } ],
            "objects": [
                { "type": "column", "name": "id_cuenta_cuadratica", "band": "detail", "x": 10, "y": 4, "width": 300, "height": 60, "tabsequence": 10 },
                { "type": "column", "name": "nombre_corto", "band": "detail", "x": 320, "y": 4, "width": 300, "height": 60, "tabsequence": 20 },
                { "type": "column", "name": "nombre", "band": "detail", "x": 630, "y": 4, "width": 900, "height": 60, "tabsequence": 30 } ] })j");
    }

    ConexionDePrueba conexion{TestDatabase::Content::Schema};
};

} // namespace

TEST_F(CatalogoBase, ARefusedSaveRollsBackBeforeItTellsTheUserAndKeepsTheEdits)
{
    rt::Transaction& tr = *conexion.transaction();
    ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO empresas (id_empresa, nombre, nit) VALUES ('E1', 'Empresa', '1234567-8')")), 0);
    ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO cuentas_cuadraticas (idf_empresa, id_cuenta_cuadratica, nombre_corto, nombre) "
                                        "VALUES ('E1', 'C1', 'Caja', 'Caja y bancos')")),
              0);
    // Committed so that the rollback of the refused save cannot take these rows with it, and so
    // that the other connection can see them.
    ASSERT_EQ(tr.commit(), 0);
    auto vecino = conexion.database().connect();
    ASSERT_TRUE(vecino);
    // With a short wait the neighbour's insert fails soon if the row is locked, instead of holding
    // up the test.
    vecino->lock_timeout = 1;
    vecino->rollback(); // starts again with the short wait

    auto* w = static_cast<w_catalogo_de_prueba*>(rt::Window::open_instance(std::make_unique<w_catalogo_de_prueba>()));
    ASSERT_NE(w, nullptr);
    // Names the column that holds the key of this grid; the row count below shows that C1 has been
    // read by then.
    w->of_set_columna_llave(w->dw_1(), QStringLiteral("id_cuenta_cuadratica"));
    rt::DataWindow& dw = *w->dw_1();
    ASSERT_EQ(dw.row_count(), 1);
    // A good row written first, then one whose code is taken.
    for (const char* codigo : {"X1", "C1"}) {
        // X1 is free and would be accepted by itself; C1 repeats the committed account. The save
        // therefore fails after one good insert, which is the case where a missing rollback would
        // leave a lock.
        const int fila = dw.insert_row(0);
        dw.set_item(fila, u"id_cuenta_cuadratica", QString::fromLatin1(codigo));
        dw.set_item(fila, u"nombre_corto", QStringLiteral("Nueva"));
        dw.set_item(fila, u"nombre", QStringLiteral("Cuenta nueva"));
    }
    {
        // The inner scope ends this object's life before no_guardar is created for the closing
        // question.
        UsuarioConVecino usuario(*vecino);
        usuario.box(1);
        EXPECT_EQ(w->ue_salvar(), -1);
        ASSERT_EQ(usuario.boxes().size(), 1) << "one message, not one per grid and one per save";
        EXPECT_EQ(usuario.boxes()[0].title, QStringLiteral("Error al guardar"));
        EXPECT_TRUE(usuario.boxes()[0].text.startsWith(QStringLiteral("No se guardó ningún cambio.\nYa existe ")))
            << usuario.boxes()[0].text.toStdString();
        // execute gives 0 on success, so 0 means that the neighbour could write X1 while the box
        // was open.
        EXPECT_EQ(usuario.escritura_del_vecino, 0) << "the row of the failed save was still locked while the user read the box";
    }
    std::int64_t filas = 0;
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT COUNT(*) FROM cuentas_cuadraticas"), {}, {filas}), 0);
    // Just C1 remains: X1 went with the rollback of the save, and the neighbour undid his own.
    EXPECT_EQ(filas, 1);
    EXPECT_EQ(dw.modified_count(), 2) << "the edits wait to be mended";

    // The two edits are still pending, so closing asks. Answer 2 drops them and lets the window
    // close.
    rt::testing::Answers no_guardar;
    no_guardar.box(QStringLiteral("¿Desea guardar los cambios antes de cerrar?"), 2);
    EXPECT_TRUE(w->close());
}

TEST_F(CatalogoBase, TheGridFitsItsPageOnceTheWindowShowsAndWhenItIsResized)
{
    auto* w = static_cast<w_catalogo_de_prueba*>(rt::Window::open_instance(std::make_unique<w_catalogo_de_prueba>()));
    ASSERT_NE(w, nullptr);
    // A default QSize is not valid, so the first pass measures the window as it opened; the others
    // make it larger and then smaller, since a grid that merely grows would overflow on the last.
    for (const QSize unidades : {QSize(), QSize(4000, 2400), QSize(2500, 1500)}) {
        if (unidades.isValid())
            w->resize(unidades.width(), unidades.height());
        const QRect pagina = w->tabpage_1()->rect();
        const QRect grilla = w->dw_1()->widget()->geometry();
        EXPECT_TRUE(pagina.contains(grilla)) << "page " << pagina.width() << "x" << pagina.height() << ", grid "
                                             << grilla.right() << "," << grilla.bottom();
        // Integer arithmetic: on a page 400 high the grid must be taller than 360. The containment
        // check alone would accept a tiny grid.
        EXPECT_GT(grilla.height(), pagina.height() * 9 / 10) << "and fills it";
    }
    EXPECT_TRUE(w->close());
}

TEST_F(CatalogoBase, EveryQuestionDefaultsToTheAnswerThatChangesNothing)
{
    auto* w = static_cast<w_catalogo_de_prueba*>(rt::Window::open_instance(std::make_unique<w_catalogo_de_prueba>()));
    ASSERT_NE(w, nullptr);
    rt::DataWindow& dw = *w->dw_1();
    const int fila = dw.insert_row(0);
    dw.set_item(fila, u"id_cuenta_cuadratica", QStringLiteral("N1"));
    // Makes the new row current, so that the delete button has a row to ask about.
    dw.set_row(fila);
    // Enter on any of them must neither save, discard nor delete unasked.
    const struct {
        const char* pregunta;
        std::function<void()> accion;
        int por_omision;
    } casos[] = {
        {"¿Desea guardar los cambios antes de cerrar?", [&] { EXPECT_FALSE(w->close()); }, 3},
        {"Hay cambios sin guardar que se perderán al recuperar. ¿Desea continuar?",
         [&] { rt::testing::User::click(*w, QStringLiteral("pb_recuperar")); }, 2},
        {"¿Desea eliminar el registro?\nSe borrará de la base de datos al guardar.",
         [&] { rt::testing::User::click(*w, QStringLiteral("pb_eliminar")); }, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pregunta);
        rt::testing::Answers usuario;
        // The answer Enter gives: the default.
        usuario.box(QString::fromUtf8(c.pregunta), c.por_omision);
        c.accion();
        ASSERT_EQ(usuario.boxes().size(), 1);
        // The box is answered with the expected number whatever its default is, so the default
        // that the window really asked for is compared separately.
        EXPECT_EQ(usuario.boxes()[0].default_button, c.por_omision);
        // The same unsaved row serves all the cases, so each question must leave it both present
        // and modified for the next.
        EXPECT_EQ(dw.row_count(), 1) << "nothing changed";
        EXPECT_EQ(dw.modified_count(), 1);
    }
    rt::testing::Answers no_guardar;
    no_guardar.box(QStringLiteral("¿Desea guardar los cambios antes de cerrar?"), 2);
    EXPECT_TRUE(w->close());
}
