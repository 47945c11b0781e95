/*
 * Drives the window that opens and closes monthly periods as a user would, and checks afterwards
 * what the database holds. Each test arranges books through the fixture's helpers, queues answers
 * for the message boxes, picks a period and presses the button, then compares period states and
 * account balances with figures worked out apart from the window. States and balances are read
 * back over separate connections, so what they show has been committed. Some tests add a second
 * station that holds a lock or deletes a row, and one runs the close in a child process and kills
 * it part way.
 */
#include "LibroDePeriodos.h"

#include "app/globals.h"
#include "core/Application.h"
#include "core/FunctionRegistry.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "periods/w_proceso_abrir_cerrar_periodos.h"
#include "platform/Paths.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_botones.h"
#include "support/FunctionOverride.h"
#include "support/celdas.h"
#include "testing/Answers.h"
#include "testing/FakeDesktop.h"
#include "testing/User.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QThread>

#include <memory>


using rt::testing::Answers;

namespace {

// Adds to the shared fixture the two things these tests repeat: a rival connection with unfinished
// work, and a full cycle of opening the window, changing one period and closing the window.
class Cierres : public LibroDePeriodos {
protected:
    // Another station in the middle of a save into `en` holds the period's row; this station
    // then waits for a lock one second only (until the test sets espera_ back).
    std::unique_ptr<rt::Transaction> estacion_guardando(const QString& en)
    {
        // The update is deliberately left uncommitted: the row stays locked until the caller
        // commits or rolls back the returned transaction. Null comes back if the connection or the
        // update fails, so callers check it before going on.
        auto otra = conexion.database().connect();
        if (!otra || otra->execute(QStringLiteral("UPDATE periodos_mensuales SET sq_doctos_en_periodo = sq_doctos_en_periodo + 1 "
                                                  "WHERE id_periodo_mensual = ?"),
                                   {en}) != 0)
            return nullptr;
        // The old timeout is kept for the test to restore. The commit follows the change so that
        // the next statement on tr() begins a new transaction with the one-second wait already
        // set.
        espera_ = tr().lock_timeout;
        tr().lock_timeout = 1;
        EXPECT_EQ(tr().commit(), 0);
        return otra;
    }
    // The caller queues the answers first, because the questions come up while the period is being
    // changed. They must be used up before the window closes, so a question that was expected but
    // not asked fails here.
    void abrir_y_cerrar(const QString& periodo, Answers& usuario)
    {
        w_proceso_abrir_cerrar_periodos* w = abrir();
        ASSERT_NE(w, nullptr);
        cambiar(*w, periodo);
        EXPECT_TRUE(usuario.all_used());
        EXPECT_TRUE(w->close());
    }

    int espera_ = 10;
};

} // namespace

// Checks the balance rule with figures. Debits count as positive and credits as negative, so
// January gives A 100 and B -100. February adds 30 + 20 to A for 150, carries B over without
// movements, starts C at -50, and still gives D a row of 0.00.
TEST_F(Cierres, EachAccountGetsItsMovementsPlusItsPreviousBalance)
{
    documento(periodo(2023, 1), {{"A", "100", "0"}, {"B", "0", "100"}});
    // A twice in one period, D with nothing: one row each.
    documento(periodo(2023, 2), {{"A", "30", "0"}, {"A", "20", "0"}, {"C", "0", "50"}, {"D", "0", "0"}});
    // With 2024 closed beforehand, a close in 2023 that wrongly reached into the next year would
    // show up as an open period there.
    for (int c = 1; c <= 13; ++c)
        ejecutar(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'N' WHERE id_periodo_mensual = ?"), {periodo(2024, c)});

    w_proceso_abrir_cerrar_periodos* w = abrir();
    ASSERT_NE(w, nullptr);
    // Two years of 13 periods make 26 rows, so row 14 is the first period of 2024.
    ASSERT_EQ(w->dw_1()->row_count(), 26);
    EXPECT_EQ(w->dw_1()->get_item_string(14, QStringLiteral("id_periodo_mensual")), periodo(2024, 1)) << "years in order";
    Answers usuario;
    // Answer 1 is yes. January is still open when February is chosen, which is why a second
    // question, about the earlier periods, follows the first.
    usuario.box(k_cerrar, 1).box(k_previos, 1);
    cambiar(*w, periodo(2023, 2));
    EXPECT_TRUE(usuario.all_used());
    EXPECT_EQ(w->st_mensaje()->text(), QStringLiteral("Proceso de cierre terminado"));
    EXPECT_EQ(w->dw_1()->get_row(), 2) << "the run leaves the chosen row current";

    EXPECT_EQ(saldos(periodo(2023, 1)), (QMap<QString, QString>{{"A", "100.00"}, {"B", "-100.00"}}))
        << "the first period: its movements alone";
    EXPECT_EQ(saldos(periodo(2023, 2)), (QMap<QString, QString>{{"A", "150.00"}, {"B", "-100.00"}, {"C", "-50.00"}, {"D", "0.00"}}));
    EXPECT_EQ(estado(periodo(2023, 1)), QStringLiteral("N"));
    EXPECT_EQ(estado(periodo(2023, 2)), QStringLiteral("N"));
    EXPECT_EQ(estado(periodo(2023, 3)), QStringLiteral("S"));
    EXPECT_EQ(estado(periodo(2024, 1)), QStringLiteral("N")) << "the next year is left as it was";
    // The window's own rows are checked as well as the table: row 2 must show the new state
    // without the window being opened again.
    EXPECT_EQ(w->dw_1()->get_item_string(2, QStringLiteral("periodo_abierto")), QStringLiteral("N"));
    EXPECT_TRUE(w->close());
}

TEST_F(Cierres, EarlierOpenPeriodsCloseFirstOldestFirstEachCommittedOnItsOwn)
{
    // Only March has movements, so January and February close with nothing to add, and April must
    // take its balances from March.
    documento(periodo(2023, 3), {{"A", "10", "0"}, {"B", "0", "10"}});
    w_proceso_abrir_cerrar_periodos* w = abrir();
    ASSERT_NE(w, nullptr);
    {
        // Three answers serve two attempts. The first attempt ends at the refusal to close; the
        // second agrees to close but refuses to include the earlier periods, and that too must
        // leave all of them open.
        Answers usuario; // No to either question: nothing closes
        usuario.box(k_cerrar, 2).box(k_cerrar, 1).box(k_previos, 2);
        cambiar(*w, periodo(2023, 4));
        cambiar(*w, periodo(2023, 4));
        EXPECT_TRUE(usuario.all_used());
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM periodos_mensuales WHERE periodo_abierto = 'N'")), 0);
    }
    // Each period starts with the periods before it already committed and its own name shown.
    QStringList vistos;
    // The real function is fetched before the override goes in. Looked up from inside the spy, the
    // name would lead back to the spy itself.
    const rt::FunctionRegistry::Function tomar = rt::FunctionRegistry::instance().find(QStringLiteral("f_tomar_periodo_mensual"));
    FunctionOverride espia(QStringLiteral("f_tomar_periodo_mensual"), [&](rt::Args& a) {
        // The count runs on a connection of its own, so it includes just the periods whose close
        // is already committed at the moment the next one starts.
        vistos += QStringLiteral("%1 (%2 cerrados)")
                      .arg(w->st_mensaje()->text())
                      .arg(contar(QStringLiteral("SELECT COUNT(*) FROM periodos_mensuales WHERE periodo_abierto = 'N'")));
        return tomar(a);
    });
    Answers usuario;
    usuario.box(k_cerrar, 1).box(k_previos, 1);
    cambiar(*w, periodo(2023, 4));
    EXPECT_TRUE(usuario.all_used());
    // Four entries prove both order and commits: January starts with 0 closed, February with 1,
    // March with 2 and April with 3. A single commit at the end of the run would show 0 in all
    // four.
    EXPECT_EQ(vistos, (QStringList{"Cerrando Enero de 2023 (0 cerrados)", "Cerrando Febrero de 2023 (1 cerrados)",
                                   "Cerrando Marzo de 2023 (2 cerrados)", "Cerrando Abril de 2023 (3 cerrados)"}));
    EXPECT_EQ(w->st_mensaje()->text(), QStringLiteral("Proceso de cierre terminado"));
    EXPECT_EQ(saldos(periodo(2023, 4)), (QMap<QString, QString>{{"A", "10.00"}, {"B", "-10.00"}}));
    EXPECT_TRUE(w->close());
}

TEST_F(Cierres, HelpOpensTheWindowsOwnPage)
{
    // The fake desktop must exist before the click, since the test reads from it which page was
    // opened.
    rt::testing::FakeDesktop escritorio;
    w_proceso_abrir_cerrar_periodos* w = abrir();
    ASSERT_NE(w, nullptr);
    rt::testing::User::click(w->uo_1()->boton(6));
    ASSERT_EQ(escritorio.opened().size(), 1);
    // The page is opened and read as well as matched by name, so a help button that points to a
    // missing file or to another topic's text fails.
    QFile pagina(escritorio.opened().first());
    EXPECT_TRUE(pagina.fileName().endsWith(QStringLiteral("/tema_801.html"))) << pagina.fileName().toStdString();
    ASSERT_TRUE(pagina.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(pagina.readAll()).contains(QStringLiteral("<h1>Abrir o cerrar un período mensual</h1>")));
    EXPECT_TRUE(w->close());
}

TEST_F(Cierres, ClosingOpensAgainOnlyTheLaterPeriodsOfItsYear)
{
    // Everything starts closed except periods 3 and 13 of 2023. The states are written straight to
    // the table, so no balances go with them.
    estados(QStringLiteral("N"));
    ejecutar(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE id_periodo_mensual IN (?, ?)"),
             {periodo(2023, 3), periodo(2023, 13)});
    Answers usuario;
    // Period 3 is still open while 13 is closed, yet no question about earlier periods is expected
    // here. The one open period counted afterwards is that same period 3, left as it was.
    usuario.box(k_cerrar, 1);
    abrir_y_cerrar(periodo(2023, 13), usuario);
    EXPECT_EQ(estado(periodo(2023, 13)), QStringLiteral("N"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM periodos_mensuales WHERE periodo_abierto = 'S'")), 1)
        << "the last period of a year opens nothing of the next";

    // Closing period 3 must turn 4 to 13 open again, including the 13 closed a moment ago, because
    // their balances build on the one being closed. The 2024 periods stay closed.
    usuario.box(k_cerrar, 1);
    abrir_y_cerrar(periodo(2023, 3), usuario);
    for (int c = 1; c <= 13; ++c)
        EXPECT_EQ(estado(periodo(2023, c)), QLatin1String(c > 3 ? "S" : "N")) << c;
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM periodos_mensuales WHERE periodo_abierto = 'S' AND idf_periodo_anual = '2024'")), 0);
}

TEST_F(Cierres, OnlyTheAdministratorOpensAPeriodAndEveryOneAfterIt)
{
    struct Caso {
        const char* usuario;
        bool abre;
    };
    // One refused user and two accepted names, which also show that capital letters and the longer
    // form of the name are allowed. The states are reset on each pass, so no case inherits periods
    // opened by the one before.
    for (const Caso& caso : {Caso{"juan", false}, Caso{"ADMIN", true}, Caso{"Administrador", true}}) {
        SCOPED_TRACE(caso.usuario);
        estados(QStringLiteral("N"));
        // Replaces the administrator set by the fixture, and does so before the window opens.
        qz::gs_usuario = QString::fromLatin1(caso.usuario);
        Answers usuario;
        if (caso.abre)
            usuario.box(k_abrir, 1);
        else
            usuario.box(QStringLiteral("Se requiere que el usuario administrador (admin) abra los periodos y no puede permitirlo a [juan]"), 1);
        w_proceso_abrir_cerrar_periodos* w = abrir();
        ASSERT_NE(w, nullptr);
        cambiar(*w, periodo(2023, 11));
        EXPECT_TRUE(usuario.all_used());
        // Committed by the run itself, across the years.
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM periodos_mensuales WHERE periodo_abierto = 'S'")), caso.abre ? 16 : 0);
        EXPECT_EQ(estado(periodo(2023, 10)), QStringLiteral("N"));
        // Row 26 is the last period of 2024, so the window must show the change at the far end of
        // the run and not just on the chosen row.
        EXPECT_EQ(w->dw_1()->get_item_string(26, QStringLiteral("periodo_abierto")), QLatin1String(caso.abre ? "S" : "N"));
        EXPECT_TRUE(w->close());
    }
}

// Makes the third of four closes fail inside the database. Account C has movements in March alone,
// so January and February go through, March is refused, and April must not be tried.
TEST_F(Cierres, APeriodWhoseBalancesAreRefusedStaysAsItWasAndTheRunStops)
{
    documento(periodo(2023, 1), {{"A", "5", "0"}, {"B", "0", "5"}});
    documento(periodo(2023, 3), {{"A", "7", "0"}, {"C", "0", "7"}});
    // An old row that March already holds before the run. Its amount of 999 matches no sum of the
    // movements, so the test can tell an untouched row from a recalculated one.
    ejecutar(QStringLiteral("INSERT INTO saldos_de_cuentas (idf_empresa, idf_periodo_mensual, idf_cuenta_contable, saldo) "
                            "VALUES (?, ?, 'A', 999)"),
             {empresa, periodo(2023, 3)});
    // The trigger's body names this exception, so the exception is created and committed first.
    ASSERT_EQ(tr().execute_immediate(QStringLiteral("CREATE EXCEPTION e_saldo_de_prueba 'Saldo rechazado por la prueba'")), 0);
    ASSERT_EQ(tr().commit(), 0);
    ASSERT_EQ(tr().execute_immediate(QStringLiteral("CREATE TRIGGER t_saldo_de_prueba FOR saldos_de_cuentas BEFORE INSERT AS "
                                                    "BEGIN IF (NEW.idf_cuenta_contable = 'C') THEN EXCEPTION e_saldo_de_prueba; END")),
              0)
        << tr().sql_err_text().toStdString();
    ASSERT_EQ(tr().commit(), 0);

    w_proceso_abrir_cerrar_periodos* w = abrir();
    ASSERT_NE(w, nullptr);
    Answers usuario;
    // The last answer names no text because it is for the error message, which is read back from
    // the recorded boxes and checked piece by piece.
    usuario.box(k_cerrar, 1).box(k_previos, 1).box(1);
    cambiar(*w, periodo(2023, 4));
    ASSERT_TRUE(usuario.all_used());
    const QString texto = usuario.boxes().last().text;
    EXPECT_TRUE(texto.startsWith(QStringLiteral("No pude cerrar el periodo Marzo de 2023\n"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Saldo rechazado por la prueba"))) << texto.toStdString();

    EXPECT_EQ(estado(periodo(2023, 1)), QStringLiteral("N")) << "periods before the failure stay closed";
    EXPECT_EQ(estado(periodo(2023, 2)), QStringLiteral("N"));
    EXPECT_EQ(saldos(periodo(2023, 2)), (QMap<QString, QString>{{"A", "5.00"}, {"B", "-5.00"}}));
    EXPECT_EQ(estado(periodo(2023, 3)), QStringLiteral("S"));
    // A would have come to 5 + 7 = 12 in March. Finding 999 shows that neither a new row nor the
    // removal of the old one outlived the failure.
    EXPECT_EQ(saldos(periodo(2023, 3)), (QMap<QString, QString>{{"A", "999.00"}})) << "its old rows, untouched";
    EXPECT_EQ(estado(periodo(2023, 4)), QStringLiteral("S"));
    EXPECT_EQ(w->dw_1()->get_item_string(3, QStringLiteral("periodo_abierto")), QStringLiteral("S")) << "the grid shows the database";
    EXPECT_EQ(w->dw_1()->get_row(), 4);
    EXPECT_TRUE(w->close());
}

// Each amount is 9.0e18 when counted in hundredths, just under the signed 64-bit limit of about
// 9.22e18. Carrying January into February doubles it to 1.8e19, which is past that limit, so
// January can be stored and February cannot.
TEST_F(Cierres, ABalanceTooLargeToStoreLeavesItsPeriodOpen)
{
    documento(periodo(2023, 1), {{"A", "90000000000000000.00", "0"}, {"B", "0", "90000000000000000.00"}});
    // January is saved and marked closed by hand, outside the window. The run then has February
    // alone to close, and one question and one error box are all it should show.
    ejecutar(QStringLiteral("EXECUTE PROCEDURE pr_guardar_saldos_de_periodo (?)"), {periodo(2023, 1)});
    ejecutar(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'N' WHERE id_periodo_mensual = ?"), {periodo(2023, 1)});
    documento(periodo(2023, 2), {{"A", "90000000000000000.00", "0"}, {"B", "0", "90000000000000000.00"}});
    Answers usuario;
    usuario.box(k_cerrar, 1).box(1);
    abrir_y_cerrar(periodo(2023, 2), usuario);
    EXPECT_TRUE(usuario.boxes().last().text.startsWith(QStringLiteral("No pude cerrar el periodo Febrero de 2023\n")))
        << usuario.boxes().last().text.toStdString();
    EXPECT_EQ(estado(periodo(2023, 2)), QStringLiteral("S"));
    EXPECT_TRUE(saldos(periodo(2023, 2)).isEmpty());
}

TEST_F(Cierres, APeriodAnotherStationHoldsOrDeletedIsLeftAsItWas)
{
    // The other station locks January before the window opens, so the close must give up after its
    // one-second wait and report who is in the way instead of hanging.
    auto otra = estacion_guardando(periodo(2023, 1));
    ASSERT_TRUE(otra);
    w_proceso_abrir_cerrar_periodos* w = abrir();
    ASSERT_NE(w, nullptr);
    Answers usuario;
    usuario.box(k_cerrar, 1).box(1);
    cambiar(*w, periodo(2023, 1));
    ASSERT_TRUE(usuario.all_used());
    EXPECT_EQ(usuario.boxes().last().text,
              QStringLiteral("No pude cerrar el periodo Enero de 2023\nOtro usuario todavía está guardando documentos en «Enero de 2023»; "
                             "el período sigue abierto. Intente de nuevo en un momento."));
    EXPECT_EQ(estado(periodo(2023, 1)), QStringLiteral("S"));
    EXPECT_TRUE(saldos(periodo(2023, 1)).isEmpty());
    // Releases the lock on January. The same connection is used again below for the delete.
    ASSERT_EQ(otra->rollback(), 0);

    // Puts back the timeout that the helper saved. The commit ends the current transaction so that
    // the second half runs in one begun with the restored value.
    tr().lock_timeout = espera_;
    ASSERT_EQ(tr().commit(), 0);
    EXPECT_TRUE(w->close());

    // Another station deletes the period the window shows open.
    estados(QStringLiteral("N"));
    // June is the one open period, so the close asks a single question and the periods after it
    // begin closed.
    ejecutar(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE id_periodo_mensual = ?"), {periodo(2023, 6)});
    w = abrir();
    ASSERT_NE(w, nullptr);
    // The window has already read its rows, so it goes on offering June after the row is gone. The
    // run has to notice this for itself when it reaches the database.
    ASSERT_EQ(otra->execute(QStringLiteral("DELETE FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {periodo(2023, 6)}), 0);
    ASSERT_EQ(otra->commit(), 0);
    usuario.box(k_cerrar, 1).box(1);
    cambiar(*w, periodo(2023, 6));
    ASSERT_TRUE(usuario.all_used());
    EXPECT_TRUE(usuario.boxes().last().text.contains(QStringLiteral("ya no existe"))) << usuario.boxes().last().text.toStdString();
    // A successful close of June would have opened July. July still closed, with no balance rows
    // at all, shows that the run left no partial work.
    EXPECT_EQ(estado(periodo(2023, 7)), QStringLiteral("N")) << "nothing of the period's run stays";
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM saldos_de_cuentas")), 0);
    EXPECT_TRUE(w->close());
}

// Compares a full year of generated books with sums worked out directly from the document lines,
// then opens part of the year and closes it again to show that repeating a close changes nothing.
TEST_F(Cierres, AGeneratedYearClosesToTheRunningSumsAndClosesAgainTheSame)
{
    empresa = libro_generado(900);
    ASSERT_FALSE(empresa.isEmpty());
    // The window works on the company named in this global, so it has to follow the switch to the
    // generated books.
    qz::gs_empresa = empresa;
    const QStringList periodos = periodos_de_la_empresa(empresa);
    ASSERT_EQ(periodos.size(), 13);
    // Turns an account number into its key. The key is trimmed because the balance maps are keyed
    // by trimmed text. EXPECT is used because ASSERT cannot return from a lambda that yields a
    // value.
    const auto llave_de = [&](const char* numero) {
        QString k;
        EXPECT_EQ(tr().select_into(QStringLiteral("SELECT id_cuenta_contable FROM cuentas_contables WHERE idf_empresa = ? AND cuenta = ?"),
                                   {empresa, QString::fromLatin1(numero)}, {k}),
                  0);
        return k.trimmed();
    };
    // An account used only in the first month, and the year's closing document in period 13.
    ejecutar(QStringLiteral("INSERT INTO tipos_de_documento (id_tipo_de_documento, idf_empresa, nombre_corto, nombre) "
                            "VALUES ('TG', ?, 'CIERRE', 'Cierre')"),
             {empresa});
    const auto doc = [&](const QString& id, const QString& en, const QList<std::tuple<QString, const char*, const char*>>& lineas) {
        ejecutar(QStringLiteral("INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, "
                                "secuencia_mes_fiscal, idf_tipo_de_documento, fecha) VALUES (?, ?, ?, 9999, 'TG', '2022-12-31')"),
                 {id, empresa, en});
        int n = 0;
        // The values sit in a braced list, which is evaluated from left to right, so n has already
        // been raised by the time it is given as the line number: the first line is G1-1 with
        // number 1.
        for (const auto& [c, debe, haber] : lineas)
            ejecutar(QStringLiteral("INSERT INTO detalles_de_documentos (id_detalle_de_documento, idf_documento_contable, idf_empresa, "
                                    "linea, idf_cuenta_contable, debe, haber) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {QStringLiteral("%1-%2").arg(id).arg(++n), id, empresa, n, c, rt::Decimal::parse(QString::fromLatin1(debe)).value(),
                      rt::Decimal::parse(QString::fromLatin1(haber)).value()});
    };
    // Both documents balance, which the expected sums require of each period. This one adds 500.00
    // to the petty cash, so 2,000.00 becomes 2,500.00.
    doc(QStringLiteral("G1"), periodos.first(), {{llave_de("1.1.01.01.002"), "500.00", "0"}, {llave_de("1.1.01.01.001"), "0", "500.00"}});
    doc(QStringLiteral("G13"), periodos.last(), {{llave_de("4.1.01.01.001"), "1234.56", "0"}, {llave_de("3.1.03.01.002"), "0", "1234.56"}});

    // Choosing the last period and agreeing to include the earlier ones closes what is still open
    // of the year in one run.
    const auto cerrar_el_ano = [&] {
        Answers usuario;
        usuario.box(k_cerrar, 1).box(k_previos, 1);
        abrir_y_cerrar(periodos.last(), usuario);
    };
    cerrar_el_ano();
    ASSERT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM periodos_mensuales WHERE idf_empresa = ? AND periodo_abierto = 'S'"), {empresa}), 0);
    // Calculated after the extra documents are in, because these sums come from the stored lines.
    const QList<QMap<QString, QString>> esperadas = sumas_corridas(periodos);
    QList<QMap<QString, QString>> primera_vez;
    for (int i = 0; i < periodos.size(); ++i) {
        primera_vez.append(saldos(periodos[i]));
        EXPECT_EQ(primera_vez.last(), esperadas[i]) << "period " << i + 1;
    }
    // The generated books open with 2,000.00 of petty cash.
    EXPECT_EQ(primera_vez.first().value(llave_de("1.1.01.01.002")), QStringLiteral("2500.00"));
    EXPECT_EQ(primera_vez.last().value(llave_de("1.1.01.01.002")), QStringLiteral("2500.00")) << "carried to the end";

    // Opened again from May and closed again: the same rows.
    {
        Answers usuario;
        usuario.box(k_abrir, 1);
        w_proceso_abrir_cerrar_periodos* w = abrir();
        ASSERT_NE(w, nullptr);
        // Index 4 is the fifth period. Opening it takes periods 5 to 13 along, which gives the 9
        // open periods counted below, while 1 to 4 keep their state and their rows.
        cambiar(*w, periodos[4]);
        EXPECT_TRUE(w->close());
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM periodos_mensuales WHERE idf_empresa = ? AND periodo_abierto = 'S'"), {empresa}), 9);
    cerrar_el_ano();
    // The comparison covers all periods: the first four show that reopening left them alone, the
    // rest that closing them again rebuilt the same rows.
    for (int i = 0; i < periodos.size(); ++i)
        EXPECT_EQ(saldos(periodos[i]), primera_vez[i]) << "period " << i + 1;
}

// A closing run killed at several moments: every period is then either closed with all its
// right rows or exactly as it was before the run.
TEST_F(Cierres, AKilledRunLeavesEachPeriodWholeOrAsItWas)
{
    empresa = libro_generado(600);
    ASSERT_FALSE(empresa.isEmpty());
    const QStringList periodos = periodos_de_la_empresa(empresa);
    const QList<QMap<QString, QString>> esperadas = sumas_corridas(periodos);
    QString una_cuenta;
    ASSERT_EQ(tr().select_into(QStringLiteral("SELECT FIRST 1 id_cuenta_contable FROM cuentas_contables WHERE idf_empresa = ?"),
                               {empresa}, {una_cuenta}),
              0);
    // What an untouched period must still hold. The amount is a made-up one, so a period that was
    // only half replaced matches neither this map nor the expected sums.
    const QMap<QString, QString> viejos{{una_cuenta.trimmed(), QStringLiteral("123.45")}};

    struct Momento {
        int periodo;      // killed once this period's transaction has begun
        int espera_ms;    // and this much later
    };
    // Kills are spread over the start, middle and end of the run, with and without a short delay.
    // Period 14 does not exist, so that last case waits for the child to finish and checks a
    // complete run.
    for (const Momento& m : {Momento{1, 0}, Momento{2, 3}, Momento{5, 0}, Momento{8, 10}, Momento{13, 1}, Momento{14, 0}}) {
        SCOPED_TRACE(QStringLiteral("periodo %1 + %2 ms").arg(m.periodo).arg(m.espera_ms).toStdString());
        // Before the run: every period open with an old row of its own.
        ejecutar(QStringLiteral("DELETE FROM saldos_de_cuentas WHERE idf_empresa = ?"), {empresa});
        ejecutar(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE idf_empresa = ?"), {empresa});
        for (const QString& p : periodos)
            ejecutar(QStringLiteral("INSERT INTO saldos_de_cuentas (idf_empresa, idf_periodo_mensual, idf_cuenta_contable, saldo) "
                                    "VALUES (?, ?, ?, 123.45)"),
                     {empresa, p, una_cuenta});

        // This process lets go of the file while the other one works on it: a process killed in
        // the middle of its work leaves the engine's shared lock table to the next one that
        // opens the file alone.
        ASSERT_EQ(conexion.manager().of_desconectar(), 1);
        // The child does the closing with the same directories, database and company, up to the
        // last period. The test follows its progress through the lines it prints.
        QProcess hijo;
        hijo.setProcessChannelMode(QProcess::SeparateChannels);
        hijo.start(QStringLiteral(QZ_CIERRA_PERIODOS), {rt::Paths::data_dir(), rt::Paths::config_dir(), conexion.database().dbparm(),
                                                        empresa, periodos.last()});
        ASSERT_TRUE(hijo.waitForStarted());
        int vistos = 0;
        bool fin = false;
        // Limits the whole wait to 60 seconds, so a stuck child is killed and judged by the checks
        // below instead of blocking the test.
        QDeadlineTimer plazo(60000);
        while (!fin && vistos < m.periodo && !plazo.hasExpired()) {
            // Lines already buffered are looked for first, because waiting would only react to new
            // data. If nothing arrives and the child has ended, the loop stops.
            if (!hijo.canReadLine() && !hijo.waitForReadyRead(100)) {
                if (hijo.state() == QProcess::NotRunning)
                    break;
                continue;
            }
            // Takes all the lines that have arrived, so the count may go past the period asked for
            // when the child is faster than this loop.
            while (hijo.canReadLine()) {
                const QByteArray linea = hijo.readLine().trimmed();
                vistos += linea.startsWith("periodo ") ? 1 : 0;
                fin = fin || linea == "fin";
            }
        }
        if (m.espera_ms > 0)
            QThread::msleep(static_cast<unsigned long>(m.espera_ms));
        // The kill gives the child no chance to roll back or disconnect. Waiting for its end
        // matters because this process opens the database again right after.
        hijo.kill();
        hijo.waitForFinished();
        ASSERT_EQ(conexion.manager().of_conectar_dbparm(conexion.database().dbparm()), 1);
        if (m.periodo > periodos.size()) {
            EXPECT_TRUE(fin) << hijo.readAllStandardError().toStdString();
        }

        // Closed ones first, oldest first; each whole or untouched.
        int cerrados = 0;
        for (int i = 0; i < periodos.size(); ++i) {
            const QString e = estado(periodos[i]);
            if (e == u"N") {
                EXPECT_EQ(cerrados, i) << "a closed period after an open one";
                ++cerrados;
                EXPECT_EQ(saldos(periodos[i]), esperadas[i]) << "period " << i + 1;
            } else {
                EXPECT_EQ(e, QStringLiteral("S"));
                EXPECT_EQ(saldos(periodos[i]), viejos) << "period " << i + 1;
            }
        }
        // A period's line appears once its transaction has begun, by which time those before it
        // are committed: seeing the fifth means at least 4 closed. There is no upper limit, since
        // the child may get further before the kill reaches it.
        EXPECT_GE(cerrados, std::min(m.periodo, int(periodos.size())) - 1);
    }
}

// A save going on in a later month of the year neither blocks the close nor is blocked by it:
// the close leaves that month's row alone.
TEST_F(Cierres, ASaveInALaterMonthDoesNotStopTheClose)
{
    // The other station holds March while January is closed. With the wait cut to one second, a
    // close that tried to write to March's row would soon fail with an error box nobody has
    // queued.
    auto otra = estacion_guardando(periodo(2023, 3));
    ASSERT_TRUE(otra);
    w_proceso_abrir_cerrar_periodos* w = abrir();
    ASSERT_NE(w, nullptr);
    Answers usuario;
    usuario.box(k_cerrar, 1);
    cambiar(*w, periodo(2023, 1));
    EXPECT_TRUE(usuario.all_used());
    EXPECT_EQ(w->st_mensaje()->text(), QStringLiteral("Proceso de cierre terminado"));
    EXPECT_EQ(estado(periodo(2023, 1)), QStringLiteral("N"));
    // The commit comes after the close, so the other station's work was pending during the whole
    // run.
    EXPECT_EQ(otra->commit(), 0) << "the other station's save goes through";
    EXPECT_EQ(estado(periodo(2023, 3)), QStringLiteral("S"));
    tr().lock_timeout = espera_;
    ASSERT_EQ(tr().commit(), 0);
    EXPECT_TRUE(w->close());
}
