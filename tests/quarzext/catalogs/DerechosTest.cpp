/*
 * Checks who may grant rights and how grants are stored, through the window
 * w_asignacion_de_derechos and the table derechos. The first fixture adds users and one restricted
 * right, and its tests work with the user the base fixture leaves signed in. The second builds on
 * it, signs in as luis and opens the window during set-up, so that the rules for a user with
 * limited rights can be tried. A rule is tested at two moments: when a cell is edited or a row
 * deleted, and again at save, because rights can change in between. Expected message boxes are
 * queued in Answers before the action that shows them.
 */
#include "LibrosDeCatalogos.h"

#include "access/f_derecho_del_usuario.h"
#include "app/globals.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "sheets/w_catalogo_base.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <tuple>

using rt::testing::Answers;

namespace {

// Users "ana" and "luis" besides "admin"; "luis" restricted on the second company.
class Derechos : public LibrosDeCatalogos {
protected:
    // ana has a name and luis has none, which gives the user list both kinds of entry: the tests
    // pick "ana - Ana López" and plain "luis". The rows are committed before any window opens.
    void SetUp() override
    {
        LibrosDeCatalogos::SetUp();
        for (const char* sql : {"INSERT INTO usuarios (id_usuario, password, nombre) VALUES ('ana', 'x', 'Ana López')",
                                "INSERT INTO usuarios (id_usuario, password) VALUES ('luis', 'x')"})
            ASSERT_EQ(tr().execute(QString::fromUtf8(sql)), 0) << tr().sql_err_text().toStdString();
        ASSERT_EQ(tr().execute(QStringLiteral("INSERT INTO derechos (idf_empresa, idf_usuario, derecho) VALUES (?, 'luis', '3')"), {otra}), 0);
        ASSERT_EQ(tr().commit(), 0);
    }
};

} // namespace

TEST_F(Derechos, RightsForTwoCompaniesAreSavedAndReadBackAndAdminIsNeverListed)
{
    // Guards the next check: with at least two admin rows in the table, a grid of one row proves
    // that they are filtered out and not merely absent.
    ASSERT_GE(contar(QStringLiteral("SELECT COUNT(*) FROM derechos WHERE idf_usuario = 'admin'")), 2);
    w_catalogo_base* w = abrir(QStringLiteral("w_asignacion_de_derechos"));
    ASSERT_NE(w, nullptr);
    rt::DataWindow* dw = w->dw_1();
    ASSERT_EQ(dw->row_count(), 1) << "admin has every right: its rows are not shown";
    EXPECT_EQ(dw->get_item_string(1, QStringLiteral("idf_usuario")), QStringLiteral("luis"));

    // Ana: code 5 on the open company (a new row's company) and code 3 on the other one,
    // chosen by what the lists show.
    const struct {
        // Null leaves the company that the new row starts with, which is the open one.
        const char* empresa;
        const char* derecho;
    } filas[] = {{nullptr, "5 - Sin administración, exportación ni configuración"},
                 {"Agrícola Otra, S.A.", "3 - Sin administración ni exportación"}};
    for (const auto& f : filas) {
        rt::testing::User::click(*w, QStringLiteral("pb_insertar"));
        const int fila = dw->get_row();
        EXPECT_EQ(dw->get_item_string(fila, QStringLiteral("idf_empresa")), demo);
        // Typing takes the list's display text; the reads after the save show that the key "ana"
        // was stored.
        EXPECT_TRUE(escribir(*dw, fila, QStringLiteral("idf_usuario"), QStringLiteral("ana - Ana López")));
        if (f.empresa) {
            EXPECT_TRUE(escribir(*dw, fila, QStringLiteral("idf_empresa"), QString::fromUtf8(f.empresa)));
        }
        EXPECT_TRUE(escribir(*dw, fila, QStringLiteral("derecho"), QString::fromUtf8(f.derecho)));
    }
    rt::testing::User::click(*w, QStringLiteral("pb_salvar"));
    // A successful save clears the row states, so nothing may still count as modified.
    EXPECT_EQ(dw->modified_count(), 0);
    // Read back the way the menus read them.
    EXPECT_EQ(f_derecho_del_usuario(demo, QStringLiteral("ana")), QStringLiteral("5"));
    EXPECT_EQ(f_derecho_del_usuario(otra, QStringLiteral("ana")), QStringLiteral("3"));
    EXPECT_EQ(f_derecho_del_usuario(otra, QStringLiteral("luis")), QStringLiteral("3"));
    // A pair without a row gives no value at all, which differs from holding some low code.
    EXPECT_EQ(f_derecho_del_usuario(demo, QStringLiteral("luis")), std::nullopt);
    EXPECT_TRUE(w->close());

    w = abrir(QStringLiteral("w_asignacion_de_derechos"));
    ASSERT_NE(w, nullptr);
    // Three rows: the one luis had from the start and the two just saved for ana. The admin rows
    // stay hidden after reopening too.
    EXPECT_EQ(w->dw_1()->row_count(), 3);
    EXPECT_TRUE(w->close());
}

TEST_F(Derechos, AdminIsNotOfferedAndARowWithoutUserOrATakenPairIsRefused)
{
    w_catalogo_base* w = abrir(QStringLiteral("w_asignacion_de_derechos"));
    ASSERT_NE(w, nullptr);
    rt::DataWindow* dw = w->dw_1();
    // This is the list behind the user column. Its rows count from 1, and comparing the whole list
    // catches both an offered admin and a missing user.
    const rt::DataStore* usuarios = dw->get_child(QStringLiteral("idf_usuario"));
    ASSERT_NE(usuarios, nullptr);
    QStringList ofrecidos;
    for (int r = 1; r <= usuarios->row_count(); ++r)
        ofrecidos.append(usuarios->get_item(r, u"id_usuario").to_string());
    EXPECT_EQ(ofrecidos, QStringList({QStringLiteral("ana"), QStringLiteral("luis")}));

    rt::testing::User::click(*w, QStringLiteral("pb_insertar"));
    const int fila = dw->get_row();
    // Gives the new row some content while its user stays empty, so the save has to deal with it.
    // It is row 2 in the message because luis's row is the first.
    EXPECT_TRUE(escribir(*dw, fila, QStringLiteral("derecho"), QStringLiteral("4")));
    {
        Answers usuario;
        usuario.box(QStringLiteral("La fila 2 no tiene usuario. Elija el usuario de la lista antes de guardar."), 1);
        rt::testing::User::click(*w, QStringLiteral("pb_salvar"));
    }
    EXPECT_EQ(dw->get_column_name(), QStringLiteral("idf_usuario")) << "the user is taken to what is missing";
    // Luis already has a row for the second company.
    EXPECT_TRUE(escribir(*dw, fila, QStringLiteral("idf_usuario"), QStringLiteral("luis")));
    // The row started on the open company. Moving it to the other one makes the pair equal to the
    // row luis already has there, which the save must refuse.
    EXPECT_TRUE(escribir(*dw, fila, QStringLiteral("idf_empresa"), QStringLiteral("Agrícola Otra, S.A.")));
    {
        Answers usuario;
        // Answers whatever box comes up, without fixing its text, because the test checks just the
        // beginning of the message afterwards.
        usuario.box(1);
        rt::testing::User::click(*w, QStringLiteral("pb_salvar"));
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_TRUE(usuario.boxes()[0].text.startsWith(QStringLiteral("No se guardó ningún cambio.\nYa existe un derecho"))) << usuario.boxes()[0].text.toStdString();
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM derechos WHERE idf_usuario = 'luis'")), 1);
    Answers no_guardar;
    // The refused row is still pending, so closing asks about it. Answer 2 lets the window close.
    no_guardar.box(QStringLiteral("¿Desea guardar los cambios antes de cerrar?"), 2);
    EXPECT_TRUE(w->close());
}

namespace {

// Both texts are matched whole. When the save refuses for the second reason, the same sentence
// comes with a further line saying that nothing was saved.
const QString k_propios = QStringLiteral("No puede cambiar sus propios derechos. Pídalo a un usuario que tenga todos los derechos en la empresa.");
const QString k_en_otra = QStringLiteral(
    "Solo puede cambiar derechos en las empresas donde usted tiene todos los derechos (9). En «Agrícola Otra, S.A.» no los tiene.");

// Luis signed in, with every right on the demo company and code 3 on the other; Ana with rows
// on both.
class DerechosDeOtroUsuario : public Derechos {
protected:
    void SetUp() override
    {
        Derechos::SetUp();
        for (const auto& [empresa, usuario, derecho] : {std::tuple{demo, "luis", "9"}, std::tuple{demo, "ana", "5"},
                                                         std::tuple{otra, "ana", "4"}})
            ASSERT_EQ(tr().execute(QStringLiteral("INSERT INTO derechos (idf_empresa, idf_usuario, derecho) VALUES (?, ?, ?)"),
                                   {empresa, QString::fromLatin1(usuario), QString::fromLatin1(derecho)}),
                      0);
        ASSERT_EQ(tr().commit(), 0);
        // Must be set before the window opens, so that it opens with luis as the signed-in user.
        qz::gs_usuario = QStringLiteral("luis");
        w_ = abrir(QStringLiteral("w_asignacion_de_derechos"));
        ASSERT_NE(w_, nullptr);
        // The three rows added here plus the one for luis on the second company that the parent
        // fixture inserted.
        ASSERT_EQ(dw().row_count(), 4);
    }
    // Pending edits are dropped first, so closing has nothing to ask about. The signed-in user is
    // a global and has to go back to admin, or later tests in the same process would run as luis.
    // The window pointer is still null if set-up stopped before opening it.
    void TearDown() override
    {
        if (w_) {
            dw().reset_update();
            w_->close();
        }
        qz::gs_usuario = QStringLiteral("admin");
        Derechos::TearDown();
    }

    rt::DataWindow& dw() { return *w_->dw_1(); }
    // Searches the grid's current values, unsaved edits included, so a row whose company or user
    // was changed is found under its new pair. Without a match it records a failure and returns 0,
    // which is not a row, since rows count from 1.
    int fila(const QString& empresa, const char* usuario)
    {
        for (int f = 1; f <= dw().row_count(); ++f)
            if (dw().get_item_string(f, u"idf_empresa") == empresa && dw().get_item_string(f, u"idf_usuario") == QLatin1String(usuario))
                return f;
        ADD_FAILURE() << "no row for " << usuario;
        return 0;
    }
    // Reads the table and not the grid, which is how the tests tell a saved value from one merely
    // typed.
    QString derecho(const QString& empresa, const char* usuario)
    {
        return texto(QStringLiteral("SELECT derecho FROM derechos WHERE idf_empresa = ? AND idf_usuario = ?"),
                     {empresa, QString::fromLatin1(usuario)});
    }

    w_catalogo_base* w_ = nullptr;
};

} // namespace

TEST_F(DerechosDeOtroUsuario, TheGridRefusesOwnRowsAndCompaniesWithoutEveryRight)
{
    // Order matters. Two cases try to change the company or the user of ana's row on the demo
    // company, and the last case still looks that row up under its original pair, so it also
    // depends on those refusals having restored it.
    const struct {
        const char* caso;
        bool en_demo;
        const char* usuario;
        const char* columna;
        const char* dato;
        QString rechazo; // empty: taken
    } casos[] = {
        {"own row", true, "luis", "derecho", "5 - Sin administración, exportación ni configuración", k_propios},
        {"another user where he has 3", false, "ana", "derecho", "9 - Todos los derechos", k_en_otra},
        {"moving a row into that company", true, "ana", "idf_empresa", "Agrícola Otra, S.A.", k_en_otra},
        {"turning a row into his own", true, "ana", "idf_usuario", "luis", k_propios},
        {"another user where he has 9", true, "ana", "derecho", "3 - Sin administración ni exportación", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const int f = fila(c.en_demo ? demo : otra, c.usuario);
        const QString antes = dw().get_item_string(f, QString::fromLatin1(c.columna));
        Answers usuario;
        if (!c.rechazo.isEmpty())
            usuario.box(c.rechazo, 1);
        // Typing returns true even when the change is refused, because the window puts the old
        // value back. Comparing with the value read beforehand is what tells the two outcomes
        // apart.
        EXPECT_TRUE(escribir(dw(), f, QString::fromLatin1(c.columna), QString::fromUtf8(c.dato)));
        if (c.rechazo.isEmpty())
            EXPECT_NE(dw().get_item_string(f, QString::fromLatin1(c.columna)), antes);
        else
            EXPECT_EQ(dw().get_item_string(f, QString::fromLatin1(c.columna)), antes) << "the value as it was";
    }
    // Deleting is refused the same way, before the question.
    for (const auto& [empresa, usuario, rechazo] : {std::tuple{otra, "ana", k_en_otra}, std::tuple{demo, "luis", k_propios}}) {
        Answers respuestas;
        respuestas.box(rechazo, 1);
        // The delete button works on the current row, so the row has to be selected first.
        ASSERT_EQ(dw().set_row(fila(empresa, usuario)), 1);
        rt::testing::User::click(*w_, QStringLiteral("pb_eliminar"));
        EXPECT_EQ(dw().deleted_count(), 0);
    }
    // A new row for that company is refused as soon as it names it.
    rt::testing::User::click(*w_, QStringLiteral("pb_insertar"));
    // The insert itself is allowed, since the new row starts on the demo company, where luis holds
    // code 9. Naming the other company raises the refusal, and the cell returns to demo.
    const int nueva = dw().get_row();
    {
        Answers respuestas;
        respuestas.box(k_en_otra, 1);
        EXPECT_TRUE(escribir(dw(), nueva, QStringLiteral("idf_empresa"), QStringLiteral("Agrícola Otra, S.A.")));
    }
    EXPECT_EQ(dw().get_item_string(nueva, u"idf_empresa"), demo);

    rt::testing::User::click(*w_, QStringLiteral("pb_salvar"));
    EXPECT_EQ(derecho(demo, "ana"), QStringLiteral("3")) << "what was allowed is saved";
    EXPECT_EQ(derecho(otra, "ana"), QStringLiteral("4"));
    EXPECT_EQ(derecho(demo, "luis"), QStringLiteral("9"));
}

TEST_F(DerechosDeOtroUsuario, TheSaveChecksEveryRowAgainInItsTransaction)
{
    // Changes luis's right directly in the table and commits it, playing the part of another user
    // while the grid keeps its edits.
    const auto luis_en_demo = [&](const char* codigo) {
        ASSERT_EQ(tr().execute(QStringLiteral("UPDATE derechos SET derecho = ? WHERE idf_empresa = ? AND idf_usuario = 'luis'"),
                               {QString::fromLatin1(codigo), demo}),
                  0);
        ASSERT_EQ(tr().commit(), 0);
    };
    const QString rechazo = QStringLiteral("Solo puede cambiar derechos en las empresas donde usted tiene todos los derechos (9). "
                                           "En «Comercializadora La Demostración, S.A.» no los tiene.\nNo se guardó ningún cambio.");
    // A change and a deletion, each allowed while the grid was edited; meanwhile the
    // administrator takes Luis's full rights on the demo company away.
    for (const bool borrar : {false, true}) {
        SCOPED_TRACE(borrar ? "deletion" : "change");
        if (borrar) {
            Answers respuestas;
            // An allowed deletion asks first, and 1 confirms it. The row then waits among the
            // deleted ones; the table still has it until the save.
            respuestas.box(1);
            ASSERT_EQ(dw().set_row(fila(demo, "ana")), 1);
            rt::testing::User::click(*w_, QStringLiteral("pb_eliminar"));
            ASSERT_EQ(dw().deleted_count(), 1);
        } else {
            ASSERT_TRUE(escribir(dw(), fila(demo, "ana"), QStringLiteral("derecho"), QStringLiteral("3 - Sin administración ni exportación")));
        }
        // Has to come after the edit and before the save: earlier, the grid itself would refuse
        // the edit, and the check at save would never be reached.
        luis_en_demo("5");
        {
            Answers respuestas;
            respuestas.box(rechazo, 1);
            rt::testing::User::click(*w_, QStringLiteral("pb_salvar"));
        }
        // In both passes the table keeps 5: the typed 3 was not written and the deletion was not
        // carried out.
        EXPECT_EQ(derecho(demo, "ana"), QStringLiteral("5"));
        // The sum covers both passes, as a change counts as modified and a deletion as deleted.
        EXPECT_GT(dw().modified_count() + dw().deleted_count(), 0) << "the edits stay in the grid";
        // The right is given back before the grid is read again, so the second pass starts from
        // the stored rows, with ana at 5 and no edits left from the first.
        luis_en_demo("9");
        w_->dw_1()->trigger_event(QStringLiteral("ue_dw_recuperar"));
    }

    // A row changed behind the grid's back is stopped all the same.
    dw().set_item(fila(otra, "ana"), u"derecho", QStringLiteral("9"));
    {
        Answers respuestas;
        // Setting the item from code raises no refusal in the grid, so here the check at save is
        // the one that stops it. The stored 4 must survive.
        respuestas.box(k_en_otra + QStringLiteral("\nNo se guardó ningún cambio."), 1);
        rt::testing::User::click(*w_, QStringLiteral("pb_salvar"));
    }
    EXPECT_EQ(derecho(otra, "ana"), QStringLiteral("4"));
}
