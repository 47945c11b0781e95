/*
 * Works a user maintenance window against a test database: a grid of users, a grid with the
 * current user's rights per company, and one save that writes both. The fixture adds a second
 * company and the user pedro, abrir() opens the window, and the helpers move, type and click as a
 * user would; results are then read from the grids or back with SQL. Message boxes are answered by
 * an Answers object, which has to exist and hold its replies before the action that raises the
 * box. Row changes and openings are followed by process_posted(), so that deferred work is done
 * before anything is checked.
 */
#include "AccesoTest.h"
#include "access/w_usuarios.h"
#include "app/globals.h"
#include "core/Application.h"
#include "core/FunctionRegistry.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_barra_de_botones.h"
#include "support/FunctionOverride.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "support/registro_de_prueba.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>

#include <functional>
#include <optional>

namespace {

const QString k_refusal = QStringLiteral(
    "No puede definir un usuario 'administrador' porque Quarzelo Contador considera admin y administrador como equivalentes");

class Usuarios : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window opens for this user only, so the name has to be set before any call of
        // abrir().
        qz::gs_usuario = QStringLiteral("admin");
        // A second company and a user with rights on the first, besides the demo's admin.
        ASSERT_EQ(sql("INSERT INTO empresas (id_empresa, nombre, nit) VALUES ('E2', 'Segunda, S.A.', '1234567-8')"), 0);
        ASSERT_EQ(sql("INSERT INTO usuarios (id_usuario, password) VALUES ('pedro', 'x')"), 0);
        // Gives pedro a rights row for every company except E2, so his grid holds both kinds of
        // row: companies with stored rights and one without.
        ASSERT_EQ(sql("INSERT INTO derechos (idf_empresa, idf_usuario, derecho) SELECT id_empresa, 'pedro', '4' "
                      "FROM empresas WHERE id_empresa <> 'E2'"),
                  0);
        // Committed so that a later rollback, such as the one after a failed save, cannot take
        // these rows with it.
        ASSERT_EQ(tr()->commit(), 0);
    }
    void TearDown() override
    {
        // A test may have closed the window or never opened it. If it is still open, perhaps after
        // a failed ASSERT, the pending changes of both grids are discarded first, since closing
        // with changes would raise a question that nobody answers here.
        if (w_usuarios* w = ventana()) {
            w->dw_1()->reset_update();
            w->dw_derechos()->reset_update();
            w->close();
        }
        // Finishes the posted closing while the connection and the replaced function still exist;
        // they are members and are destroyed after TearDown.
        rt::Application::process_posted();
        qz::gs_usuario.clear();
    }

    rt::Transaction* tr() { return conexion_.transaction(); }
    int sql(const char* texto, const rt::Args& args = {}) { return tr()->execute(QString::fromUtf8(texto), args); }
    // Any nonzero result of the select gives nullopt, so a missing row is different from an empty
    // text. Counts are read as text too, which is why the tests compare them with "0" or "1".
    std::optional<QString> texto(const char* consulta, const rt::Args& args = {})
    {
        QString valor;
        if (tr()->select_into(QString::fromUtf8(consulta), args, {rt::Into(valor)}) != 0)
            return std::nullopt;
        return valor;
    }

    // Returns what the weak reference holds after the posted work, not the pointer from open(), so
    // a refused window or one that closed itself in the meantime comes back as null.
    w_usuarios* abrir()
    {
        ventana_ = dynamic_cast<w_usuarios*>(rt::Window::open(QStringLiteral("w_usuarios")));
        rt::Application::process_posted();
        return ventana();
    }
    w_usuarios* ventana() const { return ventana_.get(); }
    // Both grid accessors dereference the window unchecked, so tests assert that abrir() succeeded
    // before using them, and must not call them after a close.
    rt::DataWindow& usuarios() const { return *ventana()->dw_1(); }
    rt::DataWindow& derechos() const { return *ventana()->dw_derechos(); }
    void boton(const char* nombre) { rt::testing::User::click(ventana()->uo_barra()->boton(QString::fromLatin1(nombre))); }
    // Rows count from 1, which leaves 0 free to mean not found. The comparison is exact, so names
    // are given in lower case, as the grid keeps them.
    int fila_de(const QString& usuario) const
    {
        for (int f = 1; f <= usuarios().row_count(); ++f)
            if (usuarios().get_item_string(f, u"id_usuario") == usuario)
                return f;
        return 0;
    }
    // Only asks for the move. The window may question or refuse it when rights are unsaved, so
    // callers that care check the row afterwards.
    void ir_a(const QString& usuario)
    {
        // An ASSERT in a helper leaves the helper, not the test that called it; the failure is
        // recorded and the test goes on.
        ASSERT_GT(fila_de(usuario), 0) << usuario.toStdString();
        usuarios().set_row(fila_de(usuario));
        rt::Application::process_posted();
    }
    // A new row, its name typed and Tab pressed.
    void nuevo_usuario(const QString& tecleado)
    {
        boton("pb_insertar");
        // The name is typed without choosing a column, so the insert itself must have put the
        // cursor on id_usuario.
        ASSERT_EQ(usuarios().get_column_name(), QStringLiteral("id_usuario"));
        User::type(usuarios(), tecleado);
        User::key(usuarios(), Qt::Key_Tab);
    }
    // Writes into the current row. The Tab is what makes the grid accept the typed text; without
    // it the value would still be only in the editor.
    void escribir_en(const QString& columna, const QString& valor)
    {
        usuarios().set_column(columna);
        User::type(usuarios(), valor);
        User::key(usuarios(), Qt::Key_Tab);
    }

    // Declared first and so destroyed last: the replaced function and the window reference go
    // while the connection is still there.
    ConexionDePrueba conexion_;
    // The stored value shows what it was made of, so the tests see the typed text and the name.
    std::optional<FunctionOverride> codificar_{std::in_place, QStringLiteral("f_codificar_password"), [](const rt::Args& a) {
                                                   // "Clave 1" and "maria" give "H(Clave 1|maria)", and
                                                   // a null password counts as blank, giving
                                                   // "H(|rosa)". Both values go into one arg() call, so
                                                   // a password that contains %2 is not expanded again.
                                                   return rt::Value(QStringLiteral("H(%1|%2)").arg(a.value(0).string_or(),
                                                                                                  a.value(1).string_or()));
                                               }};
    // Becomes null when the window is destroyed, so ventana() also tells whether it is still open.
    rt::WeakRef<w_usuarios> ventana_;
};

} // namespace

TEST_F(Usuarios, OnlyTheAdministratorOpensTheWindow)
{
    qz::gs_usuario = QStringLiteral("pedro");
    rt::testing::Answers answers;
    // The refusal comes up during the opening, so its reply is prepared before abrir().
    answers.box(QStringLiteral("Solo el administrador (admin) puede mantener los usuarios."), 1);
    EXPECT_EQ(abrir(), nullptr);
}

TEST_F(Usuarios, ANewUserIsStoredLowerCaseWithTheHashOfTheTypedPasswordWhichIsThenCleared)
{
    ASSERT_NE(abrir(), nullptr);
    // The demo's admin and the pedro added by SetUp.
    EXPECT_EQ(usuarios().row_count(), 2);
    nuevo_usuario(QStringLiteral("Maria"));
    EXPECT_EQ(usuarios().get_item_string(usuarios().get_row(), u"id_usuario"), QStringLiteral("maria"));
    escribir_en(QStringLiteral("dummy_pwd"), QStringLiteral("Clave 1"));
    EXPECT_TRUE(usuarios().get_item(usuarios().get_row(), u"password").is_null()) << "nothing is computed while typing";

    boton("pb_salvar");
    // The name in the hash is the lower-case one that is stored, not "Maria" as typed. The two
    // have to agree, or the hash would belong to a name that is not in the table.
    EXPECT_EQ(texto("SELECT password FROM usuarios WHERE id_usuario = 'maria'"), QStringLiteral("H(Clave 1|maria)"));
    const int fila = fila_de(QStringLiteral("maria"));
    EXPECT_TRUE(usuarios().get_item(fila, u"dummy_pwd").is_null()) << "the typed password is not kept";
    // Writing the hash and clearing the typed password change the row once more during the save.
    // Those changes must not stay marked, or the window would ask about unsaved changes when
    // closed.
    EXPECT_EQ(usuarios().modified_count(), 0);
    EXPECT_FALSE(ventana()->of_hay_cambios());
}

// Every save of the window is one line of the log: which users and rights it wrote, each line
// with its time and user, never a typed password.
TEST_F(Usuarios, EachSaveWritesOneLogLineNamingTheUsersAndRightsItWrote)
{
    ASSERT_NE(abrir(), nullptr);
    // The cases run in order on the same window and build on each other: the last one deletes the
    // maria that the first one created.
    struct Caso {
        const char* que;
        std::function<void()> cambiar;
        QString linea;
    };
    const QList<Caso> casos = {
        {"a new user with a password",
         [&] {
             nuevo_usuario(QStringLiteral("Maria"));
             escribir_en(QStringLiteral("dummy_pwd"), QStringLiteral("Clave-Nueva-1"));
         },
         "Guardó «Usuarios y empresas»: nuevos maria"},
        {"another user's password",
         [&] {
             ir_a(QStringLiteral("pedro"));
             escribir_en(QStringLiteral("dummy_pwd"), QStringLiteral("Otra-Clave-2"));
         },
         "Guardó «Usuarios y empresas»: cambiados pedro"},
        {"a right on the second company",
         [&] {
             ir_a(QStringLiteral("pedro"));
             // Looks for the row of E2, where pedro has no rights yet. That is why the log line
             // counts it as a new right and not as a changed one.
             for (int f = 1; f <= derechos().row_count(); ++f)
                 if (derechos().get_item_string(f, u"id_empresa") == u"E2") {
                     derechos().set_row(f);
                     derechos().set_column(QStringLiteral("derecho"));
                     derechos().set_text(QStringLiteral("9 - Todos los derechos"));
                     ASSERT_EQ(derechos().accept_text(), 1);
                 }
         },
         "Guardó «Usuarios y empresas»: derechos: nuevos pedro/E2"},
        {"a user deleted",
         [&] {
             ir_a(QStringLiteral("maria"));
             // Lives only inside this step, so the reply covers the confirmation of the deletion
             // and no other box.
             rt::testing::Answers answers;
             answers.box(1);
             boton("pb_eliminar");
         },
         "Guardó «Usuarios y empresas»: borrados maria"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // Created anew for each case and before the change, so the text read below belongs to this
        // case alone.
        RegistroDePrueba registro;
        c.cambiar();
        boton("pb_salvar");
        EXPECT_FALSE(ventana()->of_hay_cambios());
        // This local name hides the fixture's texto() for the rest of the loop body.
        const QString texto = registro.text();
        const QStringList guardados = texto.split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral("Guardó"));
        ASSERT_EQ(guardados.size(), 1) << texto.toStdString();
        // Checks the shape of the line's beginning: date, time with milliseconds, something in
        // between, then the level.
        EXPECT_TRUE(guardados[0].contains(QRegularExpression(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} .* info: "))))
            << guardados[0].toStdString();
        // Compares the end of the line, so a further user or right listed after the expected ones
        // also fails.
        EXPECT_TRUE(guardados[0].endsWith(c.linea)) << guardados[0].toStdString();
        // Searches the whole log and not just the save line, because a password could just as well
        // slip out in another message.
        EXPECT_FALSE(texto.contains(QStringLiteral("Clave-Nueva-1")) || texto.contains(QStringLiteral("Otra-Clave-2")));
    }
}

TEST_F(Usuarios, APasswordTypedBeforeTheNameIsHashedWithTheFinalName)
{
    ASSERT_NE(abrir(), nullptr);
    boton("pb_insertar");
    // The row has no name yet, so a hash made at this moment could not include it.
    escribir_en(QStringLiteral("dummy_pwd"), QStringLiteral("s3creto"));
    usuarios().set_column(QStringLiteral("id_usuario"));
    User::type(usuarios(), QStringLiteral("Ana"));
    User::key(usuarios(), Qt::Key_Tab);
    usuarios().set_column(QStringLiteral("id_usuario"));
    // Replaces the accepted "ana" with a longer name. A hash taken when the first name was
    // accepted would read H(s3creto|ana), which tells the two moments apart.
    User::retype(usuarios(), QStringLiteral("AnaLuisa"));
    User::key(usuarios(), Qt::Key_Tab);
    boton("pb_salvar");
    EXPECT_EQ(texto("SELECT password FROM usuarios WHERE id_usuario = 'analuisa'"), QStringLiteral("H(s3creto|analuisa)"));
    EXPECT_EQ(texto("SELECT password FROM usuarios WHERE id_usuario = 'ana'"), std::nullopt);
}

TEST_F(Usuarios, AdministradorIsRefusedInAnyCaseAndTheCellKeepsItsValueAndFocus)
{
    ASSERT_NE(abrir(), nullptr);
    for (const char* tecleado : {"administrador", "ADMINISTRADOR", "Administrador"}) {
        SCOPED_TRACE(tecleado);
        // Each round starts from a name that was accepted, so there is a value for the refused
        // text to leave in place.
        nuevo_usuario(QStringLiteral("nuevo"));
        const int fila = usuarios().get_row();
        usuarios().set_column(QStringLiteral("id_usuario"));
        User::retype(usuarios(), QString::fromLatin1(tecleado));
        // Prepared after the typing and just before the Tab, since the refusal is raised when the
        // text is accepted and not while it is typed.
        rt::testing::Answers answers;
        answers.box(k_refusal, 1);
        User::key(usuarios(), Qt::Key_Tab);
        EXPECT_EQ(usuarios().get_item_string(fila, u"id_usuario"), QStringLiteral("nuevo"));
        EXPECT_EQ(usuarios().get_column_name(), QStringLiteral("id_usuario"));
        usuarios().delete_row(fila);
        // Empties the edit field after the row is gone, so the refused text does not carry over
        // into the next round's insert.
        usuarios().set_text(QString());
    }
    // Blanks are part of a name: "administrador " is another name.
    nuevo_usuario(QStringLiteral("Administrador "));
    EXPECT_EQ(usuarios().get_item_string(usuarios().get_row(), u"id_usuario"), QStringLiteral("administrador "));
}

TEST_F(Usuarios, StoredNamesCannotBeRetypedAndTheAdministratorStaysActive)
{
    ASSERT_NE(abrir(), nullptr);
    ir_a(QStringLiteral("pedro"));
    // The column can be made current on a stored row; the protection shows only in the missing
    // editor checked below.
    usuarios().set_column(QStringLiteral("id_usuario"));
    EXPECT_EQ(usuarios().get_column_name(), QStringLiteral("id_usuario"));
    EXPECT_EQ(usuarios().editor(), nullptr) << "id_usuario is protected on stored rows";

    // The administrator cannot switch itself off: nobody could sign in to switch it on again.
    for (const auto& [usuario, queda] : {std::pair{"admin", "S"}, std::pair{"pedro", "N"}}) {
        ir_a(QString::fromLatin1(usuario));
        usuarios().set_column(QStringLiteral("activo"));
        User::key(usuarios(), Qt::Key_Space);
        EXPECT_EQ(usuarios().get_item_string(fila_de(QString::fromLatin1(usuario)), u"activo"), QString::fromLatin1(queda))
            << usuario;
    }
    // Also when the keys bring the current column to the administrator's row.
    ir_a(QStringLiteral("pedro"));
    usuarios().set_column(QStringLiteral("activo"));
    // The direction is worked out from the rows, so the test does not depend on how the grid is
    // sorted. One step is enough because there are only two users.
    User::key(usuarios(), fila_de(QStringLiteral("admin")) < fila_de(QStringLiteral("pedro")) ? Qt::Key_Up : Qt::Key_Down);
    rt::Application::process_posted();
    // Stops here if the key did not arrive at admin, as the space would then land on pedro's cell
    // and prove nothing.
    ASSERT_EQ(usuarios().get_row(), fila_de(QStringLiteral("admin")));
    User::key(usuarios(), Qt::Key_Space);
    EXPECT_EQ(usuarios().get_item_string(fila_de(QStringLiteral("admin")), u"activo"), QStringLiteral("S"));
}

TEST_F(Usuarios, TheAdministratorCannotBeDeletedOtherUsersGoWithTheirRights)
{
    ASSERT_NE(abrir(), nullptr);
    ir_a(QStringLiteral("admin"));
    {
        rt::testing::Answers answers;
        answers.box(QStringLiteral("No puede borrar el usuario administrador"), 1);
        boton("pb_eliminar");
        EXPECT_EQ(answers.boxes().value(0).title, QStringLiteral("Alerta del sistema"));
    }
    EXPECT_EQ(usuarios().deleted_count(), 0);

    ir_a(QStringLiteral("pedro"));
    // Makes sure there are rights to lose, otherwise the counts further down would hold without
    // any deletion.
    EXPECT_GT(derechos().row_count(), 0);
    {
        rt::testing::Answers answers;
        // One Answers object serves two clicks, each with its reply added just before it: first
        // No, then Yes.
        answers.box(2); // No: nothing happens
        boton("pb_eliminar");
        EXPECT_EQ(usuarios().deleted_count(), 0);
        answers.box(1);
        boton("pb_eliminar");
    }
    // The row has only moved to the grid's deleted rows; the database still has it until the save.
    EXPECT_EQ(usuarios().deleted_count(), 1);
    EXPECT_EQ(texto("SELECT COUNT(*) FROM derechos WHERE idf_usuario = 'pedro'"), QStringLiteral("1")) << "nothing before the save";
    boton("pb_salvar");
    EXPECT_EQ(texto("SELECT COUNT(*) FROM usuarios WHERE id_usuario = 'pedro'"), QStringLiteral("0"));
    // The rights go in the same save as their user, so no rights row is left naming a user that no
    // longer exists.
    EXPECT_EQ(texto("SELECT COUNT(*) FROM derechos WHERE idf_usuario = 'pedro'"), QStringLiteral("0"));
}

TEST_F(Usuarios, RightsFollowTheCurrentUserAndAreSavedPerCompany)
{
    ASSERT_NE(abrir(), nullptr);
    ir_a(QStringLiteral("admin"));
    EXPECT_EQ(derechos().row_count(), 0) << "admin has every right; nothing to show";

    ir_a(QStringLiteral("pedro"));
    ASSERT_EQ(derechos().row_count(), 2) << "every company, with or without a rights row";
    int sin_derechos = 0, con_derechos = 0;
    // The conditional picks which variable receives the row number: a null idf_empresa marks a
    // company without a stored rights row. If both rows were of one kind, the other variable would
    // stay 0 and the assertions below would stop the test.
    for (int f = 1; f <= 2; ++f)
        (derechos().get_item(f, u"idf_empresa").is_null() ? sin_derechos : con_derechos) = f;
    ASSERT_GT(sin_derechos, 0);
    ASSERT_GT(con_derechos, 0);
    EXPECT_EQ(derechos().get_item_string(sin_derechos, u"id_empresa"), QStringLiteral("E2"));

    // Editing a company without rights makes it a new rights row; the other row changes in place.
    for (const auto& [fila, opcion] : {std::pair{sin_derechos, "5 - Sin administración, exportación ni configuración"},
                                       std::pair{con_derechos, "9 - Todos los derechos"}}) {
        derechos().set_row(fila);
        derechos().set_column(QStringLiteral("derecho"));
        // The text is the option as the list shows it, while the column stores its code: "5 - Sin
        // administración..." ends up as "5" in the table.
        derechos().set_text(QString::fromUtf8(opcion));
        ASSERT_EQ(derechos().accept_text(), 1);
    }
    // This status makes the save insert the row instead of updating one that does not exist. The
    // user has to be filled in as well, since the row came from the company list without one.
    EXPECT_EQ(derechos().get_item_status(sin_derechos, {}), rt::DwRowStatus::NewModified);
    EXPECT_EQ(derechos().get_item_string(sin_derechos, u"idf_usuario"), QStringLiteral("pedro"));
    boton("pb_salvar");
    EXPECT_EQ(texto("SELECT derecho FROM derechos WHERE idf_usuario = 'pedro' AND idf_empresa = 'E2'"), QStringLiteral("5"));
    EXPECT_EQ(texto("SELECT derecho FROM derechos WHERE idf_usuario = 'pedro' AND idf_empresa <> 'E2'"), QStringLiteral("9"));
    EXPECT_FALSE(ventana()->of_hay_cambios());

    // Read back on a fresh opening.
    ventana()->close();
    rt::Application::process_posted();
    ASSERT_NE(abrir(), nullptr);
    ir_a(QStringLiteral("pedro"));
    // Both companies now have a stored rights row, so none comes back with the null that marked E2
    // before.
    for (int f = 1; f <= derechos().row_count(); ++f)
        EXPECT_FALSE(derechos().get_item(f, u"idf_empresa").is_null());
}

TEST_F(Usuarios, UnsavedRightsAreNotDroppedSilentlyWhenTheUserChanges)
{
    ASSERT_NE(abrir(), nullptr);
    // Leaves one pending change on pedro's first company. It is called again after the change was
    // dropped, so it goes back to pedro and sets everything anew.
    const auto cambiar_derecho = [&] {
        ir_a(QStringLiteral("pedro"));
        derechos().set_row(1);
        derechos().set_column(QStringLiteral("derecho"));
        derechos().set_text(QStringLiteral("3 - Sin administración ni exportación"));
        ASSERT_EQ(derechos().accept_text(), 1);
    };
    // The question names the user whose rights are pending, not the one being moved to.
    const QString pregunta = QStringLiteral("Los derechos de «pedro» tienen cambios sin guardar. ¿Desea guardarlos?");

    cambiar_derecho();
    {
        rt::testing::Answers answers;
        answers.box(pregunta, 3); // Cancel: stay on pedro with the change
        // Asks to leave pedro, which raises the question. The checks after the block confirm that
        // the move did not happen.
        ir_a(QStringLiteral("admin"));
        ASSERT_EQ(answers.boxes().size(), 1);
        EXPECT_EQ(answers.boxes()[0].default_button, 3) << "Enter neither saves nor drops the rights";
    }
    EXPECT_EQ(usuarios().get_item_string(usuarios().get_row(), u"id_usuario"), QStringLiteral("pedro"));
    EXPECT_EQ(derechos().modified_count(), 1);
    {
        rt::testing::Answers answers;
        answers.box(pregunta, 2); // No: dropped
        // The change kept by the cancel is still pending, so the same move asks again; this time
        // it goes through and the change is lost.
        ir_a(QStringLiteral("admin"));
    }
    EXPECT_EQ(texto("SELECT COUNT(*) FROM derechos WHERE derecho = '3'"), QStringLiteral("0"));

    cambiar_derecho();
    {
        rt::testing::Answers answers;
        answers.box(pregunta, 1); // Yes: saved before moving
        ir_a(QStringLiteral("admin"));
    }
    EXPECT_EQ(texto("SELECT COUNT(*) FROM derechos WHERE derecho = '3' AND idf_usuario = 'pedro'"), QStringLiteral("1"));
    // The move is completed after the save: admin is current, and its rights grid has no rows.
    EXPECT_EQ(derechos().row_count(), 0);
}

TEST_F(Usuarios, AFailedSaveRollsBackBothGridsAndKeepsTheEdits)
{
    ASSERT_NE(abrir(), nullptr);
    nuevo_usuario(QStringLiteral("luis"));
    escribir_en(QStringLiteral("dummy_pwd"), QStringLiteral("abc"));
    // The rights grid has to be filled for luis before its row 1 is edited. He has no rights yet,
    // so both companies appear without a stored row.
    rt::Application::process_posted();
    ASSERT_EQ(derechos().row_count(), 2);
    derechos().set_row(1);
    derechos().set_column(QStringLiteral("derecho"));
    // Longer than the column: the database refuses the rights row after the user was written.
    derechos().set_item(1, u"derecho", QStringLiteral("999"));
    // The company, the user and the new-row status are set by hand, so that the save tries to
    // insert this row for luis.
    derechos().set_item(1, u"idf_empresa", derechos().get_item(1, u"id_empresa"));
    derechos().set_item(1, u"idf_usuario", QStringLiteral("luis"));
    derechos().set_item_status(1, {}, rt::DwBufferKind::Primary, rt::DwRowStatus::NewModified);

    rt::testing::Answers answers;
    // Accepts whichever box comes, without stating its text; title and text are checked
    // afterwards, when a difference gives a clearer failure.
    answers.box(1);
    boton("pb_salvar");
    ASSERT_EQ(answers.boxes().size(), 1);
    EXPECT_EQ(answers.boxes()[0].title, QStringLiteral("Error al guardar"));
    // "999" has three characters and the column takes two. The message names the column and its
    // limit, and says first that nothing at all was saved.
    EXPECT_EQ(answers.boxes()[0].text, QStringLiteral("No se guardó ningún cambio.\nEl texto de «derecho» es demasiado largo: "
                                                      "máximo 2 caracteres."));
    // The user was written before the rights failed, so a count of 0 means that both grids share
    // one transaction.
    EXPECT_EQ(texto("SELECT COUNT(*) FROM usuarios WHERE id_usuario = 'luis'"), QStringLiteral("0")) << "rolled back";
    EXPECT_EQ(usuarios().modified_count(), 1) << "the edits stay for another try";
    EXPECT_EQ(derechos().modified_count(), 1);
    // The typed password has to survive too, because the hash is made from it at the next save.
    // Clearing it before the save succeeded would store a blank password on the second try.
    EXPECT_EQ(usuarios().get_item_string(fila_de(QStringLiteral("luis")), u"dummy_pwd"), QStringLiteral("abc"));
}

TEST_F(Usuarios, ClosingWithUnsavedChangesAsks)
{
    ASSERT_NE(abrir(), nullptr);
    nuevo_usuario(QStringLiteral("rosa"));
    rt::testing::Answers answers;
    // Button 3 cancels: close() returns false and the window stays open with its new row, ready
    // for the second attempt.
    answers.box(QStringLiteral("¿Desea guardar los cambios antes de cerrar?"), 3);
    EXPECT_FALSE(ventana()->close());
    // Button 1 saves and then closes, so the row is expected in the table although the save button
    // was never clicked.
    answers.box(QStringLiteral("¿Desea guardar los cambios antes de cerrar?"), 1);
    EXPECT_TRUE(ventana()->close());
    rt::Application::process_posted();
    EXPECT_EQ(texto("SELECT password FROM usuarios WHERE id_usuario = 'rosa'"), QStringLiteral("H(|rosa)"))
        << "a new user without a typed password gets the blank one";
}

TEST_F(Usuarios, TheRightsGridFollowsTheWidthOfTheUsersGridOnResize)
{
    ASSERT_NE(abrir(), nullptr);
    // While this flag is set, a resize of the window leaves the rights grid alone.
    ventana()->ib_ajustando = true;
    // Makes the grid narrower first, so that its width differs from the users grid and following
    // it would be noticed.
    derechos().resize(300, derechos().height());
    const int angosto = derechos().width();
    ventana()->resize(ventana()->width() + 200, ventana()->height());
    EXPECT_EQ(derechos().width(), angosto);
    ventana()->ib_ajustando = false;
    // The same change of width with the flag off, which now does carry over to the rights grid.
    ventana()->resize(ventana()->width() + 200, ventana()->height());
    EXPECT_EQ(derechos().width(), usuarios().width());
}

// With the program's own hashing: what this window stores, the login check accepts.
TEST_F(Usuarios, TheLoginAcceptsAPasswordSetHereAndOnlyThatOne)
{
    // Ends the replacement, so the window hashes with the real function from here on.
    codificar_.reset();
    ASSERT_NE(abrir(), nullptr);
    boton("pb_insertar");
    // The password is typed before the name, so this also covers the late hashing with the final,
    // lower-case name: typed "Carla", checked as "carla".
    escribir_en(QStringLiteral("dummy_pwd"), QStringLiteral("Mi Clave"));
    usuarios().set_column(QStringLiteral("id_usuario"));
    User::type(usuarios(), QStringLiteral("Carla"));
    User::key(usuarios(), Qt::Key_Tab);
    boton("pb_salvar");
    // Calls the login check by its registered name, as a function outside this window. A result
    // that is not a boolean counts as a refusal.
    const auto valido = [](const char* usuario, const char* password) {
        return rt::FunctionRegistry::instance()
            .call(QStringLiteral("f_validar_usuario"), {QString::fromUtf8(usuario), QString::fromUtf8(password)})
            .to_bool()
            .value_or(false);
    };
    EXPECT_TRUE(valido("carla", "Mi Clave"));
    EXPECT_FALSE(valido("carla", "mi clave")) << "passwords keep their case";
    EXPECT_FALSE(valido("carla", ""));
    // A login that compared plain text would pass the checks above as well; this one requires the
    // stored value to differ from what was typed.
    EXPECT_NE(texto("SELECT password FROM usuarios WHERE id_usuario = 'carla'"), QStringLiteral("Mi Clave"));
}

TEST_F(Usuarios, TabReachesTheNewPasswordAndWhatIsTypedThereIsKept)
{
    ASSERT_NE(abrir(), nullptr);
    // Qt gives keyboard focus only within the active window, and the keys below go to whatever
    // holds it.
    QApplication::setActiveWindow(ventana()->widget()->window());
    usuarios().set_focus();
    // Keys go where the window's keyboard focus is, as a user's do.
    const auto teclear = [&](const QString& texto) { User::type(User::focus(*ventana()), texto); };
    // Sent to the window and not to the grid, so the test follows the real focus instead of
    // forcing the key into a cell.
    const auto tab = [&] { User::key(*ventana(), Qt::Key_Tab); };
    const struct {
        const char* usuario;  // null: a new row, its name typed first
        QStringList columnas; // where each Tab leads from the name
    } casos[] = {
        {nullptr, {"activo", "dummy_pwd"}},
        {"pedro", {"activo", "dummy_pwd"}},
        {"admin", {"dummy_pwd"}}, // its "activo" cannot be switched off
    };
    for (const auto& c : casos) {
        // A null name stands for the new row, whose user is lucia once her typed name has been put
        // in lower case.
        const QString usuario = c.usuario ? QString::fromLatin1(c.usuario) : QStringLiteral("lucia");
        SCOPED_TRACE(usuario.toStdString());
        if (c.usuario) {
            ir_a(usuario);
            // Stored rows start at nombre because their id_usuario cannot be edited. For the new
            // row the Tab after the name leads to the same column, so both paths meet at the check
            // below.
            usuarios().set_column(QStringLiteral("nombre"));
            // The Tab past the last row's last cell left the grid: the user comes back to it.
            usuarios().set_focus();
        } else {
            boton("pb_insertar");
            teclear(QStringLiteral("Lucia"));
            tab();
        }
        ASSERT_EQ(usuarios().get_column_name(), QStringLiteral("nombre"));
        User::key(*ventana(), Qt::Key_A, Qt::ControlModifier); // over what the cell holds
        teclear(QStringLiteral("Nombre de ") + usuario);
        // Each Tab must land exactly on the listed column, so a stop skipped or added fails here.
        // The list ends at dummy_pwd, where the next text is typed.
        for (const QString& columna : c.columnas) {
            tab();
            EXPECT_EQ(usuarios().get_column_name(), columna);
        }
        teclear(QStringLiteral("Clave ") + usuario);
        // Accepts the password; for the last row this Tab also takes the focus out of the grid.
        tab();
    }
    // One save for all three users, so a password lost when moving on to another row would be
    // missing below.
    boton("pb_salvar");
    for (const char* usuario : {"lucia", "pedro", "admin"}) {
        SCOPED_TRACE(usuario);
        // Both %1 marks take the same name, so lucia is expected as "H(Clave lucia|lucia)".
        EXPECT_EQ(texto("SELECT password FROM usuarios WHERE id_usuario = ?", {QString::fromLatin1(usuario)}),
                  QStringLiteral("H(Clave %1|%1)").arg(QString::fromLatin1(usuario)));
        EXPECT_EQ(texto("SELECT nombre FROM usuarios WHERE id_usuario = ?", {QString::fromLatin1(usuario)}),
                  QStringLiteral("Nombre de %1").arg(QString::fromLatin1(usuario)));
    }
}

// A password typed, a question cancelled, and the rest of it typed: the user is stored with the
// whole password as typed, in its order, and signs in with it.
TEST_F(Usuarios, APasswordTypedOnAfterACancelledQuestionIsStoredAsTyped)
{
    ASSERT_NE(abrir(), nullptr);
    QWidget* ventana_w = ventana()->widget()->window();
    QApplication::setActiveWindow(ventana_w);
    usuarios().set_focus();
    nuevo_usuario(QStringLiteral("perez"));
    usuarios().set_column(QStringLiteral("dummy_pwd"));
    // The text is sent to the window and lands wherever the focus is, so the test waits until the
    // cell's editor exists and holds it; keys sent earlier could go elsewhere.
    ASSERT_TRUE(User::wait_until([&] { return usuarios().editor() && QApplication::focusWidget() == usuarios().editor(); }));
    User::system_type(ventana_w, QStringLiteral("Secreto-9137"));
    {
        rt::testing::Answers answers;
        // The box is answered with a real Escape key, which has to come out as button 3, the
        // cancel. The interruption thus takes the focus away and returns it as it would for a
        // user.
        answers.box(QStringLiteral("¿Desea guardar los cambios antes de cerrar?"), 3,
                    [](QWidget* arriba) { User::system_key(arriba, Qt::Key_Escape); });
        EXPECT_FALSE(ventana()->close());
    }
    QApplication::setActiveWindow(ventana_w); // as the window manager gives it back
    // The editor must have the focus again without a click on the cell, as the user simply goes on
    // typing.
    ASSERT_TRUE(User::wait_until([&] { return usuarios().editor() && QApplication::focusWidget() == usuarios().editor(); }));
    // Continues the text from before the question, with its leading blank. If the cell came back
    // with its text selected, this would replace "Secreto-9137"; with the cursor at the start, the
    // two parts would be swapped.
    User::system_type(ventana_w, QStringLiteral(" Perez"));
    // Accepts the whole text into the cell before the save button is clicked.
    User::system_key(ventana_w, Qt::Key_Tab);
    boton("pb_salvar");
    EXPECT_EQ(texto("SELECT password FROM usuarios WHERE id_usuario = 'perez'"), QStringLiteral("H(Secreto-9137 Perez|perez)"));
}
