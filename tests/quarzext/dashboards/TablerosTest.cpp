/*
 * Checks three dashboard windows against books prepared by the LibroDeTableros fixture: results by
 * month, one account's movement and balance, and notes by company. The tests open a window through
 * abrir, set its controls, click the retrieve button with recuperar and read the DataWindow back
 * as text. Both helpers run the posted work before returning, so rows and bars are looked at only
 * once it is done.
 */
#include "app/globals.h"
#include "core/Application.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "support/quarzext/LibroDeTableros.h"
#include "dashboards/w_tablero_cuenta_contable.h"
#include "dashboards/w_tablero_notas_empresas.h"
#include "dashboards/w_tablero_resultados.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

using rt::testing::User;

class TablerosTest : public LibroDeTableros {
protected:
    // The cast gives null when the opened window is not a T, so callers assert the pointer before
    // they use it.
    template <class T>
    T* abrir(const char* clase)
    {
        auto* w = dynamic_cast<T*>(rt::Window::open(QString::fromLatin1(clase)));
        rt::Application::process_posted();
        return w;
    }
    // An ASSERT that fails in here returns from this helper alone; the calling test carries on.
    static void ano(rt::Window* w, int valor)
    {
        auto* em = w->widget()->findChild<QSpinBox*>(QStringLiteral("em_ano"));
        ASSERT_NE(em, nullptr);
        em->setValue(valor);
    }
    static void recuperar(rt::Window* w)
    {
        auto* b = w->widget()->findChild<QPushButton*>(QStringLiteral("pb_recuperar"));
        ASSERT_NE(b, nullptr);
        User::click(b);
        rt::Application::process_posted();
    }
    // Each row's columns as text, "mes:a|b|c".
    static QStringList filas(rt::DataWindow& dw, std::initializer_list<const char16_t*> columnas)
    {
        QStringList out;
        // Rows count from 1. A null amount comes out as -999, so it cannot pass for a real zero.
        for (int f = 1; f <= dw.row_count(); ++f) {
            QStringList celdas;
            for (const char16_t* c : columnas)
                celdas << dw.get_item_decimal(f, c).value_or(rt::Decimal(-999)).to_string();
            out << dw.get_item_string(f, u"nombre_mes") + QStringLiteral(":") + celdas.join(u'|');
        }
        return out;
    }
    static QString evaluar(rt::DataWindow& dw, const QString& que)
    {
        // Row 1 is enough for the totals asked for here, which cover the whole year.
        return dw.describe(QStringLiteral("Evaluate('%1', 1)").arg(que));
    }
};

TEST_F(TablerosTest, TheResultsDashboardAddsEachMonthAndTheYearAndDrawsTheResults)
{
    auto* w = abrir<w_tablero_resultados>("w_tablero_resultados");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->em_ano()->value(), QDate::currentDate().year()) << "today's year to start";
    rt::DataWindow& dw = *w->dw_1();
    EXPECT_EQ(dw.row_count(), 12);
    EXPECT_EQ(dw.describe("datawindow.readonly"), "yes");

    // Months are matched by position, so `filas` must begin at Enero and skip none.
    struct Caso {
        int ano;
        QStringList filas; // the months with figures: ingresos|costos|gastos|resultado
        QString totales;
    };
    const QString ceros = QStringLiteral("0.00|0.00|0.00|0.00");
    const Caso casos[] = {
        {2030, {"Enero:1000.00|400.00|500.00|100.00", "Febrero:500.00|0.00|550.00|-50.00"}, "1500.00|400.00|1050.00|50.00"},
        {2031, {}, "0.00|0.00|0.00|0.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ano);
        ano(w, c.ano);
        // No answer is queued: any message box raised by the retrieval would show up in boxes()
        // and fail the check.
        rt::testing::Answers ninguna;
        recuperar(w);
        EXPECT_TRUE(ninguna.boxes().isEmpty()) << "a year without documents is no error";
        const QStringList vistas = filas(dw, {u"ingresos", u"costos", u"gastos", u"resultado"});
        ASSERT_EQ(vistas.size(), 12);
        for (int m = 0; m < 12; ++m) {
            // In 2030, m = 0 and 1 compare with the table; from m = 2 on, the expected text is the
            // row's own month name, cut before the colon, plus four zeros. In 2031 all twelve
            // months go that way.
            const QString esperada = m < c.filas.size() ? c.filas[m] : vistas[m].section(u':', 0, 0) + u':' + ceros;
            EXPECT_EQ(vistas[m], esperada);
        }
        QStringList totales;
        for (const char* t : {"total_ingresos", "total_costos", "total_gastos", "total_resultado"})
            totales << evaluar(dw, QString::fromLatin1(t));
        // For 2030: income 1000 + 500 = 1500, expenses 500 + 550 = 1050, result 100 - 50 = 50.
        EXPECT_EQ(totales.join(u'|'), c.totales);
    }

    // The chart: twelve bars, January's twice February's and on the other side of the line.
    ano(w, 2030);
    // The loop ended on 2031, which has no figures, so 2030 is retrieved again before its bars are
    // measured.
    recuperar(w);
    w->grafica()->resize(600, 240);
    const QList<QRectF> r = w->grafica()->rectangulos();
    ASSERT_EQ(r.size(), 12);
    // Qt's y grows downwards: January's +100 stands with its bottom on the axis, February's -50
    // hangs with its top on it, and the heights are 2 to 1.
    const double eje = w->grafica()->eje();
    EXPECT_NEAR(r[0].bottom(), eje, 0.5);
    EXPECT_NEAR(r[1].top(), eje, 0.5);
    EXPECT_NEAR(r[0].height(), 2 * r[1].height(), 0.5);
    EXPECT_GT(r[0].height(), 50);
    // A month with no result still has its rectangle, with no height, so index and month stay in
    // step.
    EXPECT_EQ(r[2].height(), 0);
}

TEST_F(TablerosTest, TheAccountDashboardOpensFromTheBalanceBeforeTheYearAndRefusesAnotherCompanysAccount)
{
    auto* w = abrir<w_tablero_cuenta_contable>("w_tablero_cuenta_contable");
    ASSERT_NE(w, nullptr);
    rt::DataWindow& dw = *w->dw_1();
    EXPECT_EQ(dw.row_count(), 0) << "nothing until an account is given";

    w->sle_cuenta()->setText(QStringLiteral("1"));
    ano(w, 2030);
    recuperar(w);
    const QStringList vistas = filas(dw, {u"debe", u"haber", u"movimiento", u"saldo"});
    ASSERT_EQ(vistas.size(), 12);
    // The balance runs on from the 700.00 held before the year: 700 + 100 = 800 in January, 800 -
    // 50 = 750 in February, and that 750 is carried through to December.
    EXPECT_EQ(vistas[0], "Enero:1000.00|900.00|100.00|800.00") << "the voided document stays out";
    EXPECT_EQ(vistas[1], "Febrero:550.00|600.00|-50.00|750.00");
    EXPECT_EQ(vistas[11], "Diciembre:0.00|0.00|0.00|750.00");
    EXPECT_EQ(evaluar(dw, "total_movimiento"), "50.00");
    EXPECT_TRUE(w->st_nota()->text().contains(QStringLiteral("700.00"))) << w->st_nota()->text().toStdString();
    w->grafica()->resize(600, 240);
    const QList<QRectF> r = w->grafica()->rectangulos();
    ASSERT_EQ(r.size(), 12);
    // The bars follow the movement, 100 against -50; balances of 800 and 750 would not give this 2
    // to 1.
    EXPECT_NEAR(r[0].height(), 2 * r[1].height(), 0.5);
    EXPECT_GT(r[1].top(), r[0].top()) << "February's goes down";

    // An account of another company: said, and nothing shown.
    QString ajena;
    // The NOT IN matters because companies may share account codes: a code that this company also
    // has would be found and not refused.
    ASSERT_EQ(tr().select_into(QStringLiteral("SELECT FIRST 1 cuenta FROM cuentas_contables WHERE idf_empresa <> ? AND "
                                              "cuenta NOT IN (SELECT cuenta FROM cuentas_contables WHERE idf_empresa = ?)"),
                               {empresa, empresa}, {ajena}),
              0);
    w->sle_cuenta()->setText(ajena);
    rt::testing::Answers respuestas;
    respuestas.box(1);
    recuperar(w);
    ASSERT_EQ(respuestas.boxes().size(), 1);
    EXPECT_EQ(respuestas.boxes()[0].text, QStringLiteral("La cuenta «%1» no existe en la empresa.").arg(ajena));
    // The twelve rows and bars of the earlier, accepted account must go too, or they would be read
    // as the refused account's.
    EXPECT_EQ(dw.row_count(), 0);
    EXPECT_TRUE(w->grafica()->rectangulos().isEmpty());
}

TEST_F(TablerosTest, TheNotesDashboardShowsTheSystemsNotesAndThoseOfTheCompaniesTheUserMayUse)
{
    ejecutar(QStringLiteral("INSERT INTO empresas (id_empresa, nombre, nit) VALUES ('TABLEROS-B', 'Zeta Segunda, S.A.', '66-6')"));
    // The cases compare whole lists, so notes already in the books have to go first.
    ejecutar(QStringLiteral("DELETE FROM notas"));
    ejecutar(QStringLiteral("INSERT INTO notas (id_nota, idf_empresa, titulo, texto) VALUES "
                            "('N1', NULL, 'Cierre anual', 'Recordar el cierre de diciembre')"));
    ejecutar(QStringLiteral("INSERT INTO notas (id_nota, idf_empresa, titulo, texto) VALUES "
                            "('N2', ?, 'Banco', 'Conciliar la cuenta de ahorro')"),
             {empresa});
    ejecutar(QStringLiteral("INSERT INTO notas (id_nota, idf_empresa, titulo, texto) VALUES "
                            "('N3', 'TABLEROS-B', 'Inventario', 'Contar bodega en diciembre')"));
    for (const char* u : {"ana", "beto"})
        ejecutar(QStringLiteral("INSERT INTO usuarios (id_usuario, password, nombre) VALUES (?, 'x', ?)"),
                 {QString::fromLatin1(u), QString::fromLatin1(u)});
    // Only ana gets a right, and only on the fixture's company; beto gets none, so he is left with
    // the note that has no company.
    ejecutar(QStringLiteral("INSERT INTO derechos (idf_empresa, idf_usuario, derecho) VALUES (?, 'ana', '3')"), {empresa});
    qz::gs_empresa.clear(); // it needs no company

    struct Caso {
        const char* usuario;
        QString filtro;
        QStringList notas; // "company / title", in order
    };
    const QString sistema = QStringLiteral("Notas del sistema / Cierre anual");
    const QString propia = QStringLiteral("Tableros de Prueba, S.A. / Banco");
    const QString otra = QStringLiteral("Zeta Segunda, S.A. / Inventario");
    // The filter ignores case and looks at the note's text and the company's name: DICIEMBRE finds
    // N1 and N3, zeta finds N3. It does not widen rights, so ana's search leaves out N3. The
    // apostrophe in o'brien must simply find nothing.
    const Caso casos[] = {
        {"admin", {}, {sistema, propia, otra}},
        {"ana", {}, {sistema, propia}},
        {"beto", {}, {sistema}},
        {"admin", QStringLiteral("DICIEMBRE"), {sistema, otra}},
        {"ana", QStringLiteral("diciembre"), {sistema}},
        {"admin", QStringLiteral("zeta"), {otra}},
        {"admin", QStringLiteral("o'brien"), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + " " + c.filtro.toStdString());
        // The user is set before the window opens, because the cases without a filter read the
        // rows as opening left them.
        qz::gs_usuario = QString::fromLatin1(c.usuario);
        auto* w = abrir<w_tablero_notas_empresas>("w_tablero_notas_empresas");
        ASSERT_NE(w, nullptr);
        if (!c.filtro.isEmpty()) {
            w->sle_filtro()->setText(c.filtro);
            recuperar(w);
        }
        rt::DataWindow& dw = *w->dw_1();
        QStringList vistas;
        for (int f = 1; f <= dw.row_count(); ++f)
            vistas << dw.get_item_string(f, u"empresa") + QStringLiteral(" / ") + dw.get_item_string(f, u"titulo");
        EXPECT_EQ(vistas, c.notas);
        w->close();
        rt::Application::process_posted();
    }
}

} // namespace
