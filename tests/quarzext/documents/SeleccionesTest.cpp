/*
 * Drives the period and account choosers from the keyboard and the buttons and checks what they
 * list, what they offer first and what they answer. Each run goes through elegir, which scripts
 * the work before opening the modal window and then reads the answer from the application message.
 * Accepting leaves a key or an account number there; cancelling leaves an empty string.
 */
#include "LibrosDeDocumentos.h"

#include "core/Application.h"
#include "db/Transaction.h"
#include "testing/Answers.h"
#include "testing/User.h"
#include "windows/w_seleccion_de_fila.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>

#include <functional>

namespace {

class Selecciones : public LibrosDeDocumentos {
protected:
    // Opens the chooser as a caller does and works it; answers what it answered.
    QString elegir(const QString& clase, const QString& parametro, const std::function<void(w_seleccion_de_fila&)>& trabajo,
                   QStringList* vistas = nullptr)
    {
        // The script has to be in place before open_response, which does not return until the
        // chooser is closed.
        rt::testing::Answers respuestas;
        respuestas.drive(clase, [&](rt::Window& w) {
            // Casting to a reference throws when the window is of another class, so a wrong
            // chooser cannot pass unnoticed.
            auto& s = dynamic_cast<w_seleccion_de_fila&>(w);
            // The rows are copied before the work runs, because the work ends by closing the
            // chooser. Each row becomes one string, such as "2026|Enero de 2026|Abierto".
            if (vistas)
                for (int f = 0; f < s.dw_lista()->rowCount(); ++f) {
                    QStringList celdas;
                    for (int c = 0; c < s.dw_lista()->columnCount(); ++c)
                        celdas << s.dw_lista()->item(f, c)->text();
                    *vistas << celdas.join(u'|');
                }
            trabajo(s);
        });
        rt::Window::open_response(clase, parametro);
        return rt::Application::instance().message().string_parm;
    }
    static void tecla(QWidget* destino, int qt_key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        rt::testing::User::key(destino, qt_key, mods);
    }
    static void boton(w_seleccion_de_fila& w, const char* nombre)
    {
        rt::testing::User::click(w.widget()->findChild<QPushButton*>(QString::fromLatin1(nombre)));
    }
    // The text of the second column in the current row, or empty when no row is current.
    static QString actual(const w_seleccion_de_fila& w)
    {
        const int f = w.dw_lista()->currentRow();
        return f < 0 ? QString() : w.dw_lista()->item(f, 1)->text();
    }
};

} // namespace

TEST_F(Selecciones, ThePeriodChooserOffersTheLatestOpenPeriodAndAnswersTheKeyOrNothing)
{
    QStringList vistas;
    QString ofrecido;
    const QString elegido = elegir(QStringLiteral("w_seleccion_de_periodo"), QString(), [&](w_seleccion_de_fila& w) {
        ofrecido = actual(w);
        // Ctrl+Home leaves the offered row for the first one, so the answer shows that Return
        // takes the current row and not the one offered at opening.
        tecla(w.dw_lista(), Qt::Key_Home, Qt::ControlModifier);
        tecla(w.dw_lista(), Qt::Key_Return);
    }, &vistas);
    EXPECT_EQ(vistas.size(), contar(QStringLiteral("SELECT COUNT(*) FROM periodos_mensuales WHERE idf_empresa = ?"), {demo}))
        << "only the open company's periods";
    // In date order: the latest year's January, then its February.
    const qsizetype enero_en_la_lista = vistas.indexOf(QStringLiteral("%1|Enero de %1|Abierto").arg(ano));
    // Fatal, because with -1 the next check would look at row 0 instead of the row after January.
    ASSERT_GE(enero_en_la_lista, 0);
    EXPECT_EQ(vistas.value(enero_en_la_lista + 1), QStringLiteral("%1|Febrero de %1|Cerrado").arg(ano));
    EXPECT_EQ(ofrecido, QStringLiteral("Diciembre de %1").arg(ano));
    EXPECT_EQ(elegido, texto(QStringLiteral("SELECT FIRST 1 m.id_periodo_mensual FROM periodos_mensuales m JOIN periodos_anuales a "
                                            "ON a.id_periodo_anual = m.idf_periodo_anual WHERE m.idf_empresa = ? ORDER BY a.ano, m.correlativo"),
                             {demo}))
        << "the first period listed";

    // February is closed, yet it is offered when given as the parameter: the preference for an
    // open period applies only when none is given.
    EXPECT_EQ(elegir(QStringLiteral("w_seleccion_de_periodo"), febrero, [&](w_seleccion_de_fila& w) {
                  ofrecido = actual(w);
                  boton(w, "cb_aceptar");
              }),
              febrero)
        << "the period given comes first";
    EXPECT_EQ(ofrecido, QStringLiteral("Febrero de %1").arg(ano));
    EXPECT_EQ(elegir(QStringLiteral("w_seleccion_de_periodo"), QString(), [&](w_seleccion_de_fila& w) { tecla(w.dw_lista(), Qt::Key_Escape); }),
              QString());
    EXPECT_EQ(elegir(QStringLiteral("w_seleccion_de_periodo"), QString(), [&](w_seleccion_de_fila& w) { boton(w, "cb_cancelar"); }), QString());
}

TEST_F(Selecciones, TheAccountChooserListsTheCompanysAccountsOrThoseWithLinesInAPeriod)
{
    // January gets a document of its own in an account no other document touches.
    const QString alquileres = cuenta(QStringLiteral("6.1.02.01.001"));
    // January's other documents go first, so the accounts with lines in that period are exactly
    // the two written below.
    ASSERT_EQ(tr().execute(QStringLiteral("DELETE FROM documentos_contables WHERE idf_periodo_mensual = ?"), {enero}), 0);
    qz::EscritorDeDocumentos::Documento d = documento();
    // The second line moves from sales to rent, and its credit of 100 equals the default debit on
    // cash, so the document still balances. An empty string from the writer means it was accepted.
    d.lineas[1].idf_cuenta_contable = alquileres;
    d.lineas[1].haber = 100;
    ASSERT_EQ(qz::EscritorDeDocumentos(tr()).escribir(d), QString());
    ASSERT_EQ(tr().commit(), 0);

    QStringList todas;
    // The parameter "A" alone lists every account of the company; with a period key appended it
    // narrows the list to accounts having lines in that period.
    EXPECT_EQ(elegir(QStringLiteral("w_seleccion_de_cuenta"), QStringLiteral("A"), [&](w_seleccion_de_fila& w) { boton(w, "cb_cancelar"); }, &todas),
              QString());
    EXPECT_EQ(todas.size(), contar(QStringLiteral("SELECT COUNT(*) FROM cuentas_contables WHERE idf_empresa = ?"), {demo}));

    QStringList del_periodo;
    const QString elegida = elegir(QStringLiteral("w_seleccion_de_cuenta"), QStringLiteral("A") + enero, [&](w_seleccion_de_fila& w) {
        // Ctrl+End goes to the last of the two rows, 6.1.02.01.001.
        tecla(w.dw_lista(), Qt::Key_End, Qt::ControlModifier);
        tecla(w.dw_lista(), Qt::Key_Return);
    }, &del_periodo);
    EXPECT_EQ(del_periodo, (QStringList{QStringLiteral("1.1.01.01.001|Caja general"), QStringLiteral("6.1.02.01.001|Alquileres")}));
    // Unlike the period chooser, which answers the key, this one answers the account number.
    EXPECT_EQ(elegida, QStringLiteral("6.1.02.01.001")) << "the number as the company's mask writes it";
}
