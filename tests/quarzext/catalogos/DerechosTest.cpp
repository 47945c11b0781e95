/*
 * Drives the rights window the way a user does and then checks what reached the database. The
 * fixture commits two users and one right for luis on the second company. The tests fill new rows
 * through the grid, save them with the window's own event, and read the result back through
 * f_derecho_del_usuario, a direct count, or a second opening of the window. Rows belong to a pair
 * of company and user, so the tests vary both: the same user gets a different code on each
 * company, and a repeated pair has to be refused.
 */
#include "LibrosDeCatalogos.h"

#include "access/f_derecho_del_usuario.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "sheets/w_catalogo_base.h"
#include "testing/Answers.h"

#include <gtest/gtest.h>

using rt::testing::Answers;

namespace {

// Users "ana" and "luis" besides "admin"; "luis" restricted on the second company.
class Derechos : public LibrosDeCatalogos {
protected:
    // The base class prepares the books and the second company that the inserts below rely on, so
    // its set-up has to run first.
    void SetUp() override
    {
        LibrosDeCatalogos::SetUp();
        for (const char* sql : {"INSERT INTO usuarios (id_usuario, password, nombre) VALUES ('ana', 'x', 'Ana López')",
                                "INSERT INTO usuarios (id_usuario, password) VALUES ('luis', 'x')"})
            ASSERT_EQ(tr().execute(QString::fromUtf8(sql)), 0) << tr().sql_err_text().toStdString();
        // Luis gets no row on the open company; the check for an empty answer there depends on it.
        ASSERT_EQ(tr().execute(QStringLiteral("INSERT INTO derechos (idf_empresa, idf_usuario, derecho) VALUES (?, 'luis', '3')"), {otra}), 0);
        // Committed, so a rollback after a refused save in a test cannot take the users and the
        // right away.
        ASSERT_EQ(tr().commit(), 0);
    }
};

} // namespace

TEST_F(Derechos, RightsForTwoCompaniesAreSavedAndReadBackAndAdminIsNeverListed)
{
    // Makes sure admin does have rows in the table. Without them, the single row counted below
    // would not prove that the window leaves admin out.
    ASSERT_GE(contar(QStringLiteral("SELECT COUNT(*) FROM derechos WHERE idf_usuario = 'admin'")), 2);
    w_catalogo_base* w = abrir(QStringLiteral("w_asignacion_de_derechos"));
    ASSERT_NE(w, nullptr);
    rt::DataWindow* dw = w->dw_1();
    ASSERT_EQ(dw->row_count(), 1) << "admin has every right: its rows are not shown";
    EXPECT_EQ(dw->get_item_string(1, QStringLiteral("idf_usuario")), QStringLiteral("luis"));

    // Ana: code 5 on the open company (a new row's company) and code 3 on the other one,
    // chosen by what the lists show.
    const struct {
        const char* empresa;
        const char* derecho;
    } filas[] = {{nullptr, "5 - Sin administración, exportación ni configuración"},
                 {"Agrícola Otra, S.A.", "3 - Sin administración ni exportación"}};
    // The first pass has no company name, so the row keeps the company it was born with and gets
    // code 5; the second pass picks the other company by name and gets code 3.
    for (const auto& f : filas) {
        w->trigger_event(QStringLiteral("ue_boton_insertar"));
        const int fila = dw->get_row();
        // Checked before a company is typed, because the first pass depends on this default.
        EXPECT_EQ(dw->get_item_string(fila, QStringLiteral("idf_empresa")), demo);
        EXPECT_TRUE(escribir(*dw, fila, QStringLiteral("idf_usuario"), QStringLiteral("ana - Ana López")));
        if (f.empresa) {
            EXPECT_TRUE(escribir(*dw, fila, QStringLiteral("idf_empresa"), QString::fromUtf8(f.empresa)));
        }
        EXPECT_TRUE(escribir(*dw, fila, QStringLiteral("derecho"), QString::fromUtf8(f.derecho)));
    }
    w->trigger_event(QStringLiteral("ue_boton_salvar"));
    EXPECT_EQ(dw->modified_count(), 0);
    // Read back the way the menus read them.
    EXPECT_EQ(f_derecho_del_usuario(demo, QStringLiteral("ana")), QStringLiteral("5"));
    // The same user has another code here, so a lookup that ignored the company would fail one of
    // the two checks.
    EXPECT_EQ(f_derecho_del_usuario(otra, QStringLiteral("ana")), QStringLiteral("3"));
    EXPECT_EQ(f_derecho_del_usuario(otra, QStringLiteral("luis")), QStringLiteral("3"));
    // No row for the pair gives an empty answer, not some default code.
    EXPECT_EQ(f_derecho_del_usuario(demo, QStringLiteral("luis")), std::nullopt);
    EXPECT_TRUE(w->close());

    w = abrir(QStringLiteral("w_asignacion_de_derechos"));
    ASSERT_NE(w, nullptr);
    // Luis's one row plus Ana's two; admin's rows are still left out after a save.
    EXPECT_EQ(w->dw_1()->row_count(), 3);
    EXPECT_TRUE(w->close());
}

TEST_F(Derechos, AdminIsNotOfferedAndARowWithoutUserOrATakenPairIsRefused)
{
    w_catalogo_base* w = abrir(QStringLiteral("w_asignacion_de_derechos"));
    ASSERT_NE(w, nullptr);
    rt::DataWindow* dw = w->dw_1();
    const rt::DataStore* usuarios = dw->get_child(QStringLiteral("idf_usuario"));
    ASSERT_NE(usuarios, nullptr);
    QStringList ofrecidos;
    for (int r = 1; r <= usuarios->row_count(); ++r)
        ofrecidos.append(usuarios->get_item(r, u"id_usuario").to_string());
    // The whole list is compared, so both the order and the absence of admin count.
    EXPECT_EQ(ofrecidos, QStringList({QStringLiteral("ana"), QStringLiteral("luis")}));

    w->trigger_event(QStringLiteral("ue_boton_insertar"));
    const int fila = dw->get_row();
    // Only the right is typed. The row is number 2, after Luis's, and that is the number the
    // message has to quote.
    EXPECT_TRUE(escribir(*dw, fila, QStringLiteral("derecho"), QStringLiteral("4")));
    {
        Answers usuario;
        usuario.box(QStringLiteral("La fila 2 no tiene usuario. Elija el usuario de la lista antes de guardar."), 1);
        w->trigger_event(QStringLiteral("ue_boton_salvar"));
    }
    EXPECT_EQ(dw->get_column_name(), QStringLiteral("idf_usuario")) << "the user is taken to what is missing";
    // Luis already has a row for the second company.
    EXPECT_TRUE(escribir(*dw, fila, QStringLiteral("idf_usuario"), QStringLiteral("luis")));
    EXPECT_TRUE(escribir(*dw, fila, QStringLiteral("idf_empresa"), QStringLiteral("Agrícola Otra, S.A.")));
    {
        Answers usuario;
        // No text is given for this box, so it is checked afterwards: only the part naming the
        // broken key is fixed.
        usuario.box(1);
        w->trigger_event(QStringLiteral("ue_boton_salvar"));
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_TRUE(usuario.boxes()[0].text.contains(QStringLiteral("PRIMARY or UNIQUE KEY"))) << usuario.boxes()[0].text.toStdString();
    }
    // One row means that only the one from SetUp is there and the repeated pair was not written.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM derechos WHERE idf_usuario = 'luis'")), 1);
    // The refused row is still pending, so closing asks about it; answer 2 is No and drops it.
    Answers no_guardar;
    no_guardar.box(QStringLiteral("¿Desea guardar los cambios antes de cerrar?"), 2);
    EXPECT_TRUE(w->close());
}
