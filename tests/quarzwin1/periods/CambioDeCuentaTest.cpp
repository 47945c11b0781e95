/*
 * Runs the window that moves a period's lines from one account to another, against a real test
 * database. The user's path is fixed: choose the period, choose the source account, press button 1
 * to pick the target and change the grid, press button 2 to store it. Each test queues the user's
 * replies in an Answers object before the action that brings up the dialogs, then checks the grid,
 * the boxes shown and the stored rows. Grid changes stay in memory until the save, so the grid and
 * the database are checked separately.
 */
#include "LibroDePeriodos.h"

#include "app/globals.h"
#include "core/Application.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "periods/w_proceso_abrir_cerrar_periodos.h"
#include "periods/w_proceso_cambiar_cuenta_detalles.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_botones.h"
#include "support/celdas.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <functional>

using rt::testing::Answers;
using rt::testing::User;

namespace {

const QString k_clase = QStringLiteral("w_proceso_cambiar_cuenta_detalles");
// The names of the two choosers, used to script their replies and to recognise them among the
// windows shown.
const QString k_periodos = QStringLiteral("w_seleccion_de_periodo");
const QString k_cuentas = QStringLiteral("w_seleccion_de_cuenta");
const QString k_terminado = QStringLiteral("Se han cambiado las cuentas de los detalles. Debe oprimir el boton de Salvar para que los "
                                           "cambios se guarden en la base de datos");
const QString k_confirmar = QStringLiteral("¿Está seguro que desea guardar estar modificaciones?");
const QString k_guardado = QStringLiteral("Los datos se han guardado satisfactoriamente en la base de datos");
const QString k_cerrado = QStringLiteral("El periodo está cerrado y sus saldos guardados ya no cuadrarían con sus detalles. Para cambiar "
                                         "la cuenta de sus detalles, el administrador debe abrir el periodo; después se cambian las "
                                         "cuentas y se vuelve a cerrar el periodo.");
const QString k_sin_guardar = QStringLiteral("Las cuentas cambiadas no se han guardado. ¿Desea guardarlas antes de cerrar?");

// Books of March 2023 with lines on A among others, a line on A in other periods, and an
// account E whose key is not its number.
class CambioDeCuenta : public LibroDePeriodos {
protected:
    // March has two lines on A, D2-1 with a debit of 100 and D3-2 with a credit of 40. D1 in
    // January and D4 in April also use A and must stay untouched when March is changed.
    void SetUp() override
    {
        LibroDePeriodos::SetUp();
        // Copies company and account type from A, so E is a valid target in the same company. Its
        // key K-E differs from its number E, which shows whether a line received the key or the
        // number.
        ejecutar(QStringLiteral("INSERT INTO cuentas_contables (id_cuenta_contable, idf_empresa, cuenta, nombre, nivel, idf_tipo_de_cuenta) "
                                "SELECT 'K-E', idf_empresa, 'E', 'Cuenta E', 1, idf_tipo_de_cuenta FROM cuentas_contables WHERE "
                                "id_cuenta_contable = 'A'"));
        documento(periodo(2023, 1), {{"A", "10", "0"}, {"C", "0", "10"}});        // D1
        documento(marzo, {{"A", "100", "0"}, {"B", "0", "100"}});                  // D2
        documento(marzo, {{"C", "40", "0"}, {"A", "0", "40"}});                    // D3
        documento(periodo(2023, 4), {{"A", "7", "0"}, {"B", "0", "7"}});          // D4
    }

    // Opens the window and lets it ask for the period and the account, as scripted.
    w_proceso_cambiar_cuenta_detalles* abrir(Answers& usuario)
    {
        rt::Window::open(k_clase);
        // The choosers come up while posted events run, so the script can be checked as used up
        // only after this.
        rt::Application::process_posted();
        EXPECT_TRUE(usuario.all_used());
        // Looked up again by class name because a cancelled chooser may have closed the window;
        // the result is then nullptr.
        return dynamic_cast<w_proceso_cambiar_cuenta_detalles*>(rt::Window::find_open(k_clase));
    }
    // Replies with March and then the source account. The checks on both replies are done in
    // abrir, so callers only need to test the pointer.
    w_proceso_cambiar_cuenta_detalles* abrir_marzo_en(const char* cuenta_origen)
    {
        Answers usuario;
        usuario.respond(k_periodos, marzo).respond(k_cuentas, cuenta(cuenta_origen));
        return abrir(usuario);
    }
    // The user presses "Preguntarme la cuenta destino y cambiar", chooses the account and reads
    // "Terminado".
    static void cambiar_a(w_proceso_cambiar_cuenta_detalles& w, const QString& destino, Answers& usuario, bool terminado = true)
    {
        // Replies are queued before the click, in the order the dialogs appear. Pass terminado as
        // false when the chooser is cancelled, since no closing message follows and the unused
        // reply would make all_used() fail.
        usuario.respond(k_cuentas, destino);
        if (terminado)
            usuario.box(k_terminado, 1);
        User::click(w.uo_1()->boton(1));
    }
    // The click brings up the confirmation and what follows it, so the caller must have queued
    // those replies already.
    static void salvar(w_proceso_cambiar_cuenta_detalles& w) { User::click(w.uo_1()->boton(2)); }
    // The lines on an account, as stored: "D2-1" ...
    QStringList lineas_en(const QString& llave)
    {
        QStringList ids;
        // A second connection sees only what the window has committed, not changes still pending
        // in its own transaction.
        auto otra = conexion.database().connect();
        if (!otra)
            return ids;
        rt::Statement s(*otra, QStringLiteral("SELECT id_detalle_de_documento FROM detalles_de_documentos WHERE idf_cuenta_contable = ? "
                                              "ORDER BY 1"));
        EXPECT_EQ(s.open({llave}), 0);
        QString id;
        // Ids are trimmed so that they compare equal to literals such as "D2-1" even if the column
        // pads them with blanks.
        while (s.fetch({id}) == 0)
            ids.append(id.trimmed());
        return ids;
    }
    // Documents whose kept totals differ from their lines.
    std::int64_t resumenes_errados()
    {
        return contar(QStringLiteral(
            "SELECT COUNT(*) FROM documentos_contables d LEFT JOIN resumenes_de_documentos r ON r.idf_documento_contable = "
            "d.id_documento_contable WHERE r.idf_documento_contable IS NULL OR r.lineas_con_cuenta_ajena <> 0 OR r.debe <> "
            "(SELECT COALESCE(SUM(l.debe), 0) FROM detalles_de_documentos l WHERE l.idf_documento_contable = d.id_documento_contable) "
            "OR r.haber <> (SELECT COALESCE(SUM(l.haber), 0) FROM detalles_de_documentos l WHERE l.idf_documento_contable = "
            "d.id_documento_contable)"));
    }
    // Asks by class name instead of through a pointer, so it can be called after the window is
    // gone.
    static bool abierta() { return rt::Window::find_open(k_clase) != nullptr; }

    const QString marzo = periodo(2023, 3);
    // The lines on A as SetUp leaves them, in the order lineas_en returns; a refused save must
    // give back exactly this list.
    const QStringList lineas_de_a = {"D1-1", "D2-1", "D3-2", "D4-1"};
};

} // namespace

TEST_F(CambioDeCuenta, TheChoosersLeadToTheLinesOrCloseTheWindow)
{
    // February is closed beforehand so that one of the scripts can run into the refusal.
    ejecutar(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'N' WHERE id_periodo_mensual = ?"), {periodo(2023, 2)});
    struct Caso {
        const char* que;
        // Each script queues a whole conversation, including the choosers that come back after a
        // cancel or a refusal.
        std::function<void(Answers&)> guion;
        int filas; // -1: the window closed
    };
    const QString febrero = periodo(2023, 2);
    const Caso casos[] = {
        {"cancelling the period closes the window", [&](Answers& u) { u.respond(k_periodos, QString()); }, -1},
        {"cancelling the account asks for the period again",
         [&](Answers& u) { u.respond(k_periodos, marzo).respond(k_cuentas, QString()).respond(k_periodos, QString()); }, -1},
        {"a closed period is refused and the period asked again",
         [&](Answers& u) { u.respond(k_periodos, febrero).box(k_cerrado, 1).respond(k_periodos, marzo).respond(k_cuentas, "A"); }, 2},
        {"the account's lines of the period", [&](Answers& u) { u.respond(k_periodos, marzo).respond(k_cuentas, "C"); }, 1},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.que);
        Answers usuario;
        caso.guion(usuario);
        w_proceso_cambiar_cuenta_detalles* w = abrir(usuario);
        for (const Answers::Shown& s : usuario.shown())
            if (s.kind == Answers::Shown::Kind::ResponseWindow && s.title == k_cuentas) {
                // The parameter ends with the key of the chosen period. In the February case the
                // account chooser must therefore come up for March, not for the period that was
                // refused.
                EXPECT_EQ(s.parm.string_or(), QStringLiteral("A") + marzo) << "the accounts of the chosen period";
            }
        if (caso.filas < 0) {
            EXPECT_EQ(w, nullptr);
            continue;
        }
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->is_periodo_mensual(), marzo);
        EXPECT_EQ(w->dw_1()->row_count(), caso.filas);
        EXPECT_EQ(w->dw_2()->row_count(), 1);
        // dw_2 holds a single row of totals, and its line count has to agree with the rows of the
        // grid.
        EXPECT_EQ(w->dw_2()->get_item_number(1, QStringLiteral("lineas")), caso.filas);
        // Nothing was changed, so the window closes without a question and no reply is queued.
        EXPECT_TRUE(w->close());
    }
}

TEST_F(CambioDeCuenta, EveryListedLineAndNoOtherGetsTheTargetAccountAtTheSave)
{
    {
        // An account without lines in the period: an empty grid, "Terminado" all the same.
        w_proceso_cambiar_cuenta_detalles* w = abrir_marzo_en("D");
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->dw_1()->row_count(), 0);
        // The change is announced as finished even with no rows to change, so the script expects
        // the same box.
        Answers usuario;
        cambiar_a(*w, QStringLiteral("E"), usuario);
        EXPECT_TRUE(usuario.all_used());
        EXPECT_TRUE(w->close());
    }
    w_proceso_cambiar_cuenta_detalles* w = abrir_marzo_en("A");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->dw_1()->row_count(), 2);
    // The totals come from the two March lines on A: 100.00 debit from D2-1 and 40.00 credit from
    // D3-2.
    EXPECT_EQ(w->dw_2()->get_item_decimal(1, QStringLiteral("debe"))->to_string(), QStringLiteral("100.00"));
    EXPECT_EQ(w->dw_2()->get_item_decimal(1, QStringLiteral("haber"))->to_string(), QStringLiteral("40.00"));
    {
        Answers usuario; // the target chooser cancelled, then an account the company lacks
        // The empty reply cancels the chooser, and false leaves out the final message.
        cambiar_a(*w, QString(), usuario, false);
        usuario.respond(k_cuentas, QStringLiteral("ZZ"))
            .box(QStringLiteral("No encuentro la cuenta [ZZ] en la empresa. No se cambió ningún detalle."), 1);
        User::click(w->uo_1()->boton(1));
        EXPECT_TRUE(usuario.all_used());
        // One box for two attempts: the cancelled chooser says nothing, and only the unknown
        // account ZZ brings a message.
        EXPECT_EQ(usuario.boxes().size(), 1);
        EXPECT_EQ(w->dw_1()->modified_count(), 0);
    }
    Answers usuario;
    cambiar_a(*w, QStringLiteral("E"), usuario);
    EXPECT_EQ(w->dw_1()->modified_count(), 2);
    for (int fila = 1; fila <= 2; ++fila)
        EXPECT_EQ(w->dw_1()->get_item_string(fila, QStringLiteral("idf_cuenta_contable")), QStringLiteral("K-E")) << "the key, not the number";

    // Button 2 is No.
    usuario.box(k_confirmar, 2);
    salvar(*w);
    EXPECT_TRUE(lineas_en(QStringLiteral("K-E")).isEmpty()) << "No stores nothing";
    EXPECT_EQ(w->dw_1()->modified_count(), 2) << "and keeps the changes";

    // After a successful save the window asks for a period again; the empty reply cancels that
    // chooser and so closes the window.
    usuario.box(k_confirmar, 1).box(k_guardado, 1).respond(k_periodos, QString());
    salvar(*w);
    // Read before process_posted, while the window still exists. After the posted events run, w
    // must not be used and only abierta() is asked.
    EXPECT_EQ(w->dw_1()->row_count(), 0);
    rt::Application::process_posted();
    EXPECT_TRUE(usuario.all_used());
    EXPECT_FALSE(abierta()) << "the period chooser again, cancelled";
    // The two March lines carry the key K-E now.
    EXPECT_EQ(lineas_en(QStringLiteral("K-E")), (QStringList{"D2-1", "D3-2"}));
    EXPECT_EQ(lineas_en(QStringLiteral("A")), (QStringList{"D1-1", "D4-1"})) << "lines of other periods stay";
    EXPECT_EQ(resumenes_errados(), 0);
}

TEST_F(CambioDeCuenta, ALineTheDatabaseRefusesStoresNoneAndShowsItsText)
{
    ASSERT_EQ(tr().execute_immediate(QStringLiteral("CREATE EXCEPTION e_linea_de_prueba 'Linea rechazada por la prueba'")), 0);
    ASSERT_EQ(tr().commit(), 0);
    // The trigger refuses D3-2 alone and lets D2-1 through, so finding D2-1 still on A afterwards
    // proves that the save is all or nothing.
    ASSERT_EQ(tr().execute_immediate(QStringLiteral("CREATE TRIGGER t_linea_de_prueba FOR detalles_de_documentos BEFORE UPDATE AS "
                                                    "BEGIN IF (OLD.id_detalle_de_documento = 'D3-2') THEN EXCEPTION e_linea_de_prueba; END")),
              0)
        << tr().sql_err_text().toStdString();
    // Committed so that the window's save runs into the trigger.
    ASSERT_EQ(tr().commit(), 0);

    w_proceso_cambiar_cuenta_detalles* w = abrir_marzo_en("A");
    ASSERT_NE(w, nullptr);
    Answers usuario;
    cambiar_a(*w, QStringLiteral("E"), usuario);
    // The second box is queued without a text because its message includes the database's own
    // wording; its parts are checked below.
    usuario.box(k_confirmar, 1).box(1);
    salvar(*w);
    ASSERT_TRUE(usuario.all_used());
    const QString texto = usuario.boxes().last().text;
    EXPECT_TRUE(texto.startsWith(QStringLiteral("No se guardaron las cuentas de los detalles.\n"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Linea rechazada por la prueba"))) << texto.toStdString();
    EXPECT_TRUE(lineas_en(QStringLiteral("K-E")).isEmpty());
    EXPECT_EQ(lineas_en(QStringLiteral("A")), lineas_de_a);
    EXPECT_EQ(w->dw_1()->row_count(), 2);
    EXPECT_EQ(w->dw_1()->modified_count(), 2) << "the grid still holds what the user sees";
    EXPECT_EQ(resumenes_errados(), 0);
    // The refused changes are still pending, so closing asks about them; 2 drops them.
    usuario.box(k_sin_guardar, 2);
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(usuario.all_used());
}

TEST_F(CambioDeCuenta, APeriodClosedMeanwhileIsRefusedInsideTheSave)
{
    w_proceso_cambiar_cuenta_detalles* w = abrir_marzo_en("A");
    ASSERT_NE(w, nullptr);
    // The target is chosen while March is still open, so the refusal can come only from a check
    // made during the save.
    Answers usuario;
    cambiar_a(*w, QStringLiteral("E"), usuario);
    // Another station closes March.
    auto otra = conexion.database().connect();
    ASSERT_TRUE(otra);
    // Committed from another connection, as the window's own transaction would not show what a
    // second user does.
    ASSERT_EQ(otra->execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'N' WHERE id_periodo_mensual = ?"), {marzo}), 0);
    ASSERT_EQ(otra->commit(), 0);

    // The user still confirms first; the closed period is reported after that.
    usuario.box(k_confirmar, 1).box(k_cerrado, 1);
    salvar(*w);
    EXPECT_TRUE(usuario.all_used());
    EXPECT_TRUE(lineas_en(QStringLiteral("K-E")).isEmpty());
    // The refusal leaves both changed rows in the grid, so the work is not lost.
    EXPECT_EQ(w->dw_1()->modified_count(), 2);
    // The period's row is not left held by the refused save.
    ASSERT_EQ(otra->execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE id_periodo_mensual = ?"), {marzo}), 0);
    ASSERT_EQ(otra->commit(), 0);
    usuario.box(k_sin_guardar, 2);
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(usuario.all_used());
}

TEST_F(CambioDeCuenta, ClosingWithUnsavedChangesAsks)
{
    struct Caso {
        const char* que;
        int respuesta; // 1 Yes, 2 No, 3 Cancel
        bool cierra;
        bool guarda;
    };
    // The order matters: the Yes case stores the move and leaves March without lines on A, so it
    // has to come last or the next case would open an empty grid.
    for (const Caso& caso : {Caso{"Cancel stays", 3, false, false}, Caso{"No drops the changes", 2, true, false},
                             Caso{"Yes saves them", 1, true, true}}) {
        SCOPED_TRACE(caso.que);
        w_proceso_cambiar_cuenta_detalles* w = abrir_marzo_en("A");
        ASSERT_NE(w, nullptr);
        Answers usuario;
        cambiar_a(*w, QStringLiteral("E"), usuario);
        usuario.box(k_sin_guardar, caso.respuesta);
        // Yes leads straight to the saved message, without the confirmation that button 2 asks for
        // and without a new period chooser, because the window is closing.
        if (caso.guarda)
            usuario.box(k_guardado, 1);
        // The key goes to the grid, not to the window, so the shortcut has to work from inside a
        // control too.
        User::key(*w->dw_1(), Qt::Key_Q, Qt::ControlModifier);
        rt::Application::process_posted();
        EXPECT_TRUE(usuario.all_used());
        EXPECT_EQ(abierta(), !caso.cierra);
        // Two lines reach E only when the answer is Yes; No and Cancel leave the database as it
        // was.
        EXPECT_EQ(lineas_en(QStringLiteral("K-E")).size(), caso.guarda ? 2 : 0);
        // Only Cancel gets here. The changes must still be in the grid, and the window is then
        // closed with No so that the next case starts from none open.
        if (abierta()) {
            EXPECT_EQ(w->dw_1()->modified_count(), 2);
            usuario.box(k_sin_guardar, 2);
            EXPECT_TRUE(w->close());
        }
    }
    // Nothing pending: Ctrl+Q in the window closes without a question.
    w_proceso_cambiar_cuenta_detalles* w = abrir_marzo_en("C");
    ASSERT_NE(w, nullptr);
    // No replies are queued here, since without changes there is no question to answer.
    User::key(*w, Qt::Key_Q, Qt::ControlModifier);
    rt::Application::process_posted();
    EXPECT_FALSE(abierta());
}

// Lines moved in an open period and the period closed: the closing balances carry exactly the
// moved amount on the target account instead of the source.
TEST_F(CambioDeCuenta, TheClosingBalancesFollowTheMovedLines)
{
    w_proceso_cambiar_cuenta_detalles* w = abrir_marzo_en("A");
    ASSERT_NE(w, nullptr);
    Answers usuario;
    cambiar_a(*w, QStringLiteral("E"), usuario);
    // Closing the chooser at the end ends this window before the one that closes periods is
    // opened.
    usuario.box(k_confirmar, 1).box(k_guardado, 1).respond(k_periodos, QString());
    salvar(*w);
    rt::Application::process_posted();
    ASSERT_TRUE(usuario.all_used());
    ASSERT_FALSE(abierta());

    auto* cierre = dynamic_cast<w_proceso_abrir_cerrar_periodos*>(rt::Window::open(QStringLiteral("w_proceso_abrir_cerrar_periodos")));
    ASSERT_NE(cierre, nullptr);
    // The button works on the current row, so March has to be selected first.
    ASSERT_EQ(cierre->dw_1()->set_row(fila_con(*cierre->dw_1(), QStringLiteral("id_periodo_mensual"), marzo)), 1);
    // January and February are still open; the second Yes closes them along with March, which
    // gives March its opening balances.
    usuario.box(QStringLiteral("¿Está seguro que desea cerrar el período?"), 1)
        .box(QStringLiteral("Los periodos previos no están cerrados. ¿Quiere cerrar los periodos previos?"), 1);
    User::click(cierre->uo_1()->boton(1));
    ASSERT_TRUE(usuario.all_used());
    EXPECT_TRUE(cierre->close());

    // Without the move March would close with A 70.00 (10 + 100 - 40): 60.00 of it moved to E.
    EXPECT_EQ(saldos(marzo), (QMap<QString, QString>{{"A", "10.00"}, {"B", "-100.00"}, {"C", "30.00"}, {"K-E", "60.00"}}));
    // The same balances are computed again from the lines of the three months, so the expected
    // figures above do not stand alone.
    EXPECT_EQ(saldos(marzo), sumas_corridas({periodo(2023, 1), periodo(2023, 2), marzo}).last());
    EXPECT_EQ(resumenes_errados(), 0);
}

// The document writer's rule holds here too: no line lands on an account with subaccounts,
// whether it had them when chosen or got them before the save.
TEST_F(CambioDeCuenta, AnAccountWithSubaccountsNeverReceivesTheLines)
{
    // Gives E a child account, with K-E as its parent, before the window opens.
    ejecutar(QStringLiteral("INSERT INTO cuentas_contables (id_cuenta_contable, idf_empresa, cuenta, nombre, nivel, idf_tipo_de_cuenta, "
                            "idf_cuenta_padre) SELECT 'K-P1', idf_empresa, 'E.1', 'Subcuenta de E', 2, idf_tipo_de_cuenta, 'K-E' "
                            "FROM cuentas_contables WHERE id_cuenta_contable = 'A'"));
    w_proceso_cambiar_cuenta_detalles* w = abrir_marzo_en("A");
    ASSERT_NE(w, nullptr);
    {
        Answers usuario;
        // The refusal comes as soon as E is chosen, in place of the finished message, so cambiar_a
        // cannot be used here.
        usuario.respond(k_cuentas, QStringLiteral("E")).box(1);
        User::click(w->uo_1()->boton(1));
        ASSERT_TRUE(usuario.all_used());
        const QString texto = usuario.boxes().last().text;
        EXPECT_TRUE(texto.startsWith(QStringLiteral("No se cambió ningún detalle.\nDocumento "))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("tiene subcuentas"))) << texto.toStdString();
        // No row may be changed in part when the target is refused.
        EXPECT_EQ(w->dw_1()->modified_count(), 0);
    }
    // Chosen while it had none; the subaccount comes before the save.
    ejecutar(QStringLiteral("UPDATE cuentas_contables SET idf_cuenta_padre = NULL WHERE id_cuenta_contable = 'K-P1'"));
    Answers usuario;
    cambiar_a(*w, QStringLiteral("E"), usuario);
    // The parent is set again after the grid has accepted E, so only the check made during the
    // save can catch it.
    ejecutar(QStringLiteral("UPDATE cuentas_contables SET idf_cuenta_padre = 'K-E' WHERE id_cuenta_contable = 'K-P1'"));
    usuario.box(k_confirmar, 1).box(1);
    salvar(*w);
    ASSERT_TRUE(usuario.all_used());
    EXPECT_TRUE(usuario.boxes().last().text.contains(QStringLiteral("tiene subcuentas"))) << usuario.boxes().last().text.toStdString();
    EXPECT_TRUE(lineas_en(QStringLiteral("K-E")).isEmpty());
    // The failed save must leave the stored lines on A, in March and in the other periods.
    EXPECT_EQ(lineas_en(QStringLiteral("A")), lineas_de_a);
    usuario.box(k_sin_guardar, 2);
    EXPECT_TRUE(w->close());
}
