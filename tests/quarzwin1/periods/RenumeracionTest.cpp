/*
 * Tests the window that renumbers the documents of one monthly period, from the user's clicks to
 * what the database holds afterwards. The fixture gives March scattered numbers, opens the window
 * by answering its period chooser, and reads the result twice: as the grid shows it and as a
 * second connection finds it stored. Comparing the two tells numbers that were stored from numbers
 * left alone or still pending. Answers are queued before the click that needs them. The last test
 * checks the help page of this window and of a sibling process.
 */
#include "LibroDePeriodos.h"

#include "core/Application.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "periods/w_proceso_cambiar_cuenta_detalles.h"
#include "periods/w_proceso_renumerar_periodo_mensual.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_botones.h"
#include "testing/Answers.h"
#include "testing/FakeDesktop.h"
#include "testing/User.h"

#include <QFile>

using rt::testing::Answers;
using rt::testing::User;

namespace {

const QString k_clase = QStringLiteral("w_proceso_renumerar_periodo_mensual");
const QString k_periodos = QStringLiteral("w_seleccion_de_periodo");
const QString k_alerta = QStringLiteral("Solo debería hacer este procedimiento en casos extraordinarios y cuando ningún otro usuario "
                                        "está usando esta empresa. ¿Está seguro que desea renumerar los documentos del periodo?");
const QString k_confirme = QStringLiteral("Los cambios se han efectuado.  Confirme indicando que si desea hacer los cambios.");
// Only the start of the message: the tests match it with `startsWith` and then look for the
// database's own text in the rest.
const QString k_no_asegurados = QStringLiteral("No pude asegurar los cambios en la base de datos\n");
const QString k_sin_secuencia = QStringLiteral("No pude cambiar el valor de la secuencia en el periodo mensual\n");

// March 2023 holds three documents numbered 7, 3 and 9 (D1, D2, D3) and a counter of 9; April
// holds one more.
class Renumeracion : public LibroDePeriodos {
protected:
    void SetUp() override
    {
        LibroDePeriodos::SetUp();
        const char* descripciones[] = {"b", "c", "a"};
        // By number the rows run D2, D1, D3 and by description D3, D1, D2, so the result shows
        // which order the renumbering followed.
        const int numeros[] = {7, 3, 9};
        for (int i = 0; i < 3; ++i)
            documento(marzo, {{"A", "1", "0"}, {"B", "0", "1"}});
        // Last first: a number is unique in its period at every step.
        for (int i = 2; i >= 0; --i) {
            // Going down, D3 has moved to 9 before D2 takes 3; going up, D2 would ask for 3 while
            // D3 still held it.
            ejecutar(QStringLiteral("UPDATE documentos_contables SET secuencia_mes_fiscal = ?, descripcion = ? WHERE id_documento_contable = ?"),
                     {numeros[i], QString::fromLatin1(descripciones[i]), QStringLiteral("D%1").arg(i + 1)});
        }
        documento(periodo(2023, 4), {{"A", "1", "0"}, {"B", "0", "1"}});
        ejecutar(QStringLiteral("UPDATE periodos_mensuales SET sq_doctos_en_periodo = 9 WHERE id_periodo_mensual = ?"), {marzo});
    }

    // The period is queued before the window opens, and posted events are run before checking that
    // the answer was used, so that work the opening left in the queue is done. An empty `en`
    // cancels the chooser. Returns null if no such window is open, so callers assert on it.
    w_proceso_renumerar_periodo_mensual* abrir(const QString& en)
    {
        Answers usuario;
        usuario.respond(k_periodos, en);
        rt::Window::open(k_clase);
        rt::Application::process_posted();
        EXPECT_TRUE(usuario.all_used());
        return dynamic_cast<w_proceso_renumerar_periodo_mensual*>(rt::Window::find_open(k_clase));
    }
    static void renumerar(w_proceso_renumerar_periodo_mensual& w) { User::click(w.uo_1()->boton(1)); }
    // "D1=7 D2=3 D3=9 D4=4 | 9": every document's number and March's counter, as stored.
    QString guardado()
    {
        QStringList partes;
        // A connection of its own sees only committed numbers. If it can't be had the result is
        // empty, which matches none of the expected texts.
        auto otra = conexion.database().connect();
        if (!otra)
            return {};
        rt::Statement s(*otra, QStringLiteral("SELECT id_documento_contable, secuencia_mes_fiscal FROM documentos_contables ORDER BY 1"));
        EXPECT_EQ(s.open(), 0);
        QString id;
        std::int64_t n = 0;
        while (s.fetch({id, n}) == 0)
            partes.append(QStringLiteral("%1=%2").arg(id.trimmed()).arg(n));
        return partes.join(u' ') + QStringLiteral(" | %1").arg(contador(marzo));
    }
    std::int64_t contador(const QString& de)
    {
        return contar(QStringLiteral("SELECT sq_doctos_en_periodo FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {de});
    }
    // Follows the grid's own row order, counted from 1, so it checks the sort as well as the
    // numbers; `guardado` orders by id instead.
    static QString numeros(rt::DataWindow& dw)
    {
        QStringList l;
        for (int fila = 1; fila <= dw.row_count(); ++fila)
            l.append(dw.get_item_string(fila, QStringLiteral("id_documento_contable")) + u'=' +
                     dw.get_item_string(fila, QStringLiteral("secuencia_mes_fiscal")));
        return l.join(u' ');
    }
    // A rule of the test's own that refuses updates of a table while this connection asks for it.
    void regla_que_rechaza(const char* tabla, const char* condicion)
    {
        // Counts over the whole test run, not per test, so that each call gets new names for its
        // exception and trigger.
        static int n = 0;
        ++n;
        ASSERT_EQ(tr().execute_immediate(QStringLiteral("CREATE EXCEPTION e_rechazo_%1 'Rechazado por la prueba'").arg(n)), 0);
        ASSERT_EQ(tr().commit(), 0);
        // `arg(n)` fills both uses of %1; table and condition then go in together, so neither text
        // is searched for place marks. On a connection that never set the variable its value is
        // null, the comparison does not hold and the update passes.
        ASSERT_EQ(tr().execute_immediate(QStringLiteral("CREATE TRIGGER t_rechazo_%1 FOR %2 BEFORE UPDATE AS BEGIN IF (%3 AND "
                                                        "RDB$GET_CONTEXT('USER_SESSION', 'RECHAZAR') = 'S') THEN EXCEPTION "
                                                        "e_rechazo_%1; END")
                                             .arg(n)
                                             .arg(QString::fromLatin1(tabla), QString::fromLatin1(condicion))),
                  0)
            << tr().sql_err_text().toStdString();
        ASSERT_EQ(tr().commit(), 0);
        rechazar(true);
    }
    void rechazar(bool si)
    {
        std::int64_t r = 0;
        // A USER_SESSION variable belongs to the connection and outlives its transactions, so the
        // switch holds through commits and rollbacks. The value read into `r` is not looked at.
        ASSERT_EQ(tr().select_into(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'RECHAZAR', ?) FROM RDB$DATABASE"),
                                   {si ? QStringLiteral("S") : QStringLiteral("N")}, {r}),
                  0);
    }

    // Set when the fixture is constructed, which googletest does before `SetUp`, so `periodo`
    // can't rely on anything prepared there.
    const QString marzo = periodo(2023, 3);
    const QString antes = QStringLiteral("D1=7 D2=3 D3=9 D4=4 | 9");
};

} // namespace

TEST_F(Renumeracion, TheNumbersFollowTheUsersSortAndTheCounterIsTheirCount)
{
    w_proceso_renumerar_periodo_mensual* w = abrir(marzo);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(numeros(*w->dw_1()), QStringLiteral("D2=3 D1=7 D3=9")) << "retrieved by number";
    Answers usuario;
    // The descriptions are D3 "a", D1 "b", D2 "c", so 1, 2 and 3 go to D3, D1 and D2. The counter
    // falls from 9 to 3, the number of rows.
    usuario.sort(QStringLiteral("descripcion A"));
    User::click(w->uo_1()->boton(3));
    EXPECT_EQ(numeros(*w->dw_1()), QStringLiteral("D3=9 D1=7 D2=3"));

    usuario.box(k_alerta, 1).box(k_confirme, 1); // and no message of success
    renumerar(*w);
    EXPECT_TRUE(usuario.all_used());
    EXPECT_EQ(usuario.boxes().size(), 2);
    EXPECT_EQ(guardado(), QStringLiteral("D1=2 D2=3 D3=1 D4=4 | 3"));
    EXPECT_EQ(numeros(*w->dw_1()), QStringLiteral("D3=1 D1=2 D2=3"));
    EXPECT_EQ(w->dw_1()->modified_count(), 0);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(guardado(), QStringLiteral("D1=2 D2=3 D3=1 D4=4 | 3")) << "the close stores nothing more";
}

TEST_F(Renumeracion, DeclinedStoresNothingNotEvenAtTheClose)
{
    struct Caso {
        const char* que;
        int alerta;
        int confirme; // 0: not asked
    };
    // Answer 2 is No. In the second case it comes after the warning was accepted, and the grid
    // must still end with the stored numbers.
    for (const Caso& caso : {Caso{"No at the warning", 2, 0}, Caso{"No at the confirmation", 1, 2}}) {
        SCOPED_TRACE(caso.que);
        w_proceso_renumerar_periodo_mensual* w = abrir(marzo);
        ASSERT_NE(w, nullptr);
        Answers usuario;
        usuario.box(k_alerta, caso.alerta);
        if (caso.confirme)
            usuario.box(k_confirme, caso.confirme);
        renumerar(*w);
        EXPECT_TRUE(usuario.all_used());
        EXPECT_EQ(numeros(*w->dw_1()), QStringLiteral("D2=3 D1=7 D3=9")) << "the grid shows what is stored";
        EXPECT_TRUE(w->close());
        EXPECT_EQ(guardado(), antes);
    }
}

TEST_F(Renumeracion, ARefusedCounterLeavesNumbersAndCounterAsTheyWere)
{
    // Raises only when the counter changes, here from 9 to 3; other updates of the period pass.
    regla_que_rechaza("periodos_mensuales", "NEW.sq_doctos_en_periodo IS DISTINCT FROM OLD.sq_doctos_en_periodo");
    w_proceso_renumerar_periodo_mensual* w = abrir(marzo);
    ASSERT_NE(w, nullptr);
    Answers usuario;
    usuario.box(k_alerta, 1).box(k_confirme, 1).box(1);
    renumerar(*w);
    ASSERT_TRUE(usuario.all_used());
    const QString texto = usuario.boxes().last().text;
    EXPECT_TRUE(texto.startsWith(k_sin_secuencia)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Rechazado por la prueba"))) << texto.toStdString();
    // The rule does not refuse the numbers themselves, so they stay as they were only if they are
    // given up together with the counter.
    EXPECT_EQ(guardado(), antes);
    EXPECT_EQ(numeros(*w->dw_1()), QStringLiteral("D2=3 D1=7 D3=9")) << "the grid shows what is stored";
    EXPECT_TRUE(w->close());
    EXPECT_EQ(guardado(), antes);
}

// Numbers the database refused stay pending in the grid; the close stores them only together
// with the counter.
TEST_F(Renumeracion, PendingNumbersAreStoredAtTheCloseOnlyWithTheirCounter)
{
    // Refuses the row of D3 alone. D2 and D1 would be accepted, yet neither may be stored without
    // the rest.
    regla_que_rechaza("documentos_contables", "OLD.id_documento_contable = 'D3'");
    w_proceso_renumerar_periodo_mensual* w = abrir(marzo);
    ASSERT_NE(w, nullptr);
    Answers usuario;
    usuario.box(k_alerta, 1).box(k_confirme, 1).box(1);
    renumerar(*w);
    ASSERT_TRUE(usuario.all_used());
    EXPECT_TRUE(usuario.boxes().last().text.startsWith(k_no_asegurados)) << usuario.boxes().last().text.toStdString();
    EXPECT_TRUE(usuario.boxes().last().text.contains(QStringLiteral("Rechazado por la prueba")));
    EXPECT_EQ(guardado(), antes);
    // Unlike after a refused counter, the grid keeps the new numbers. Nothing was sorted, so D2,
    // D1 and D3 receive 1, 2 and 3.
    EXPECT_EQ(numeros(*w->dw_1()), QStringLiteral("D2=1 D1=2 D3=3")) << "pending, as the user sees them";

    // The button isn't clicked again, so both the numbers and the counter's change from 9 to 3 are
    // the work of the close.
    rechazar(false);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(guardado(), QStringLiteral("D1=2 D2=1 D3=3 D4=4 | 3"));
}

TEST_F(Renumeracion, APeriodWithoutDocumentsGetsACounterOfZeroAndACancelledChooserAnEmptyWindow)
{
    const QString mayo = periodo(2023, 5);
    // Starts from 5, so the zero expected below has to come from the renumbering.
    ejecutar(QStringLiteral("UPDATE periodos_mensuales SET sq_doctos_en_periodo = 5 WHERE id_periodo_mensual = ?"), {mayo});
    w_proceso_renumerar_periodo_mensual* w = abrir(mayo);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->dw_1()->row_count(), 0);
    Answers usuario;
    usuario.box(k_alerta, 1).box(k_confirme, 1);
    renumerar(*w);
    EXPECT_TRUE(usuario.all_used());
    EXPECT_EQ(contador(mayo), 0);
    EXPECT_TRUE(w->close());

    w = abrir(QString());
    ASSERT_NE(w, nullptr) << "the window stays open";
    EXPECT_EQ(w->dw_1()->row_count(), 0);
    EXPECT_TRUE(w->is_periodo_mensual().isEmpty());
    EXPECT_TRUE(w->close());
    EXPECT_EQ(guardado(), antes);
}

TEST_F(Renumeracion, EachProcessOpensItsOwnHelpPage)
{
    struct Caso {
        const char* clase;
        const char* pagina;
        const char* titulo;
    };
    for (const Caso& caso : {Caso{"w_proceso_renumerar_periodo_mensual", "/tema_803.html", "<h1>Renumerar los documentos de un período</h1>"},
                             Caso{"w_proceso_cambiar_cuenta_detalles", "/tema_802.html", "<h1>Cambiar la cuenta de los detalles</h1>"}}) {
        SCOPED_TRACE(caso.clase);
        // A new desktop for each case, so that exactly one opened page is expected each time.
        rt::testing::FakeDesktop escritorio;
        Answers usuario;
        usuario.respond(k_periodos, marzo);
        // Queued for this process alone: in the other case the answer would stay unused and fail
        // the check below.
        if (QString::fromLatin1(caso.clase) == u"w_proceso_cambiar_cuenta_detalles")
            usuario.respond(QStringLiteral("w_seleccion_de_cuenta"), QStringLiteral("A"));
        rt::Window* w = rt::Window::open(QString::fromLatin1(caso.clase));
        ASSERT_NE(w, nullptr);
        rt::Application::process_posted();
        ASSERT_TRUE(usuario.all_used());
        if (auto* r = dynamic_cast<w_proceso_renumerar_periodo_mensual*>(w))
            User::click(r->uo_1()->boton(6));
        else
            w->trigger_event(QStringLiteral("ue_ayuda")); // its bar has no help button
        ASSERT_EQ(escritorio.opened().size(), 1);
        // Opening the page as a file shows that it exists and has the right heading, not only the
        // right name.
        QFile pagina(escritorio.opened().first());
        EXPECT_TRUE(pagina.fileName().endsWith(QString::fromLatin1(caso.pagina))) << pagina.fileName().toStdString();
        ASSERT_TRUE(pagina.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(pagina.readAll()).contains(QString::fromUtf8(caso.titulo)));
        EXPECT_TRUE(w->close());
    }
}
