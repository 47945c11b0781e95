/*
 * Drives the consultation windows, the smart search, the annual closing and the special invoice
 * calculator as a user would, against books small enough to check by hand. The fixture empties the
 * second company, writes a few documents through the program's own writer and points the global
 * company at it, so the windows opened afterwards work on those figures. Tests then type, press
 * keys or call a window's of_ methods, and compare its grid, totals and note with worked results
 * or with rows read back by SQL. Message boxes are answered from a queue that must be filled
 * before the action that raises them. The global company, the pinned clock and the application
 * message are shared state: a test sets them before opening the window that reads them.
 */
#include "LibrosDeDocumentos.h"

#include "app/globals.h"
#include "app/w_zudevirare_frame.h"
#include "queries/w_calculadora_facturas_especiales.h"
#include "queries/w_consulta_detalles_libro_diario.h"
#include "queries/w_consulta_rapida_de_documentos.h"
#include "queries/w_consulta_tipos_de_documento.h"
#include "queries/w_consulta_y_reversion_de_documentos.h"
#include "queries/w_integracion_de_saldos.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "db/Transaction.h"
#include "documents/w_documentos_contables.h"
#include "dw/view/DataWindow.h"
#include "processes/w_cierre_anual.h"
#include "search/ws_busqueda_inteligente.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <functional>

namespace {

using Escritor = qz::EscritorDeDocumentos;

// The second company's books emptied and four documents of our own written into them, so every
// figure below is worked out by hand:
//   previous year, December: "1"    caja 1,000.00 / ventas        (when the company has that year)
//   January 10:              "100"  caja   100.00 / ventas  "Venta a D'León"
//   January 20:              "200"  caja    50.00 / ventas  "Descuento del 50% aplicado"
//   February 5:              "300"  caja    30.00 / ventas  "Venta de 50 unidades"
class Consultas : public LibrosDeDocumentos {
protected:
    // The order matters: the base fixture first, then the company emptied and its months opened,
    // then the ids looked up, because escribir() needs the accounts, the document type and the
    // year already in the fields.
    void SetUp() override
    {
        // An ASSERT that fails in the base leaves just that function, so the failure has to be
        // asked for here; otherwise the statements below would run on a fixture that is half
        // built.
        LibrosDeDocumentos::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(tr().execute(QStringLiteral("DELETE FROM documentos_contables WHERE idf_empresa = ?"), {otra}), 0);
        // Opens every month of the company whatever state the test data left it in. A test that
        // needs a closed period closes it itself, as the reversal does with March and the annual
        // closing with period 13.
        ASSERT_EQ(tr().execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE idf_empresa = ?"), {otra}), 0);
        // The year is read from the data and the dates below are built from it, so the tests do
        // not depend on the calendar. The 16-bit variable receives the column and is then widened
        // into the int field.
        std::int16_t a = 0;
        ASSERT_EQ(tr().select_into(QStringLiteral("SELECT MAX(ano) FROM periodos_anuales WHERE idf_empresa = ?"), {otra}, {a}), 0);
        ano_otra = a;
        caja_o = cuenta(QStringLiteral("1.1.01.01.001"), otra);
        caja_padre_o = cuenta(QStringLiteral("1.1.01.01"), otra);
        ventas_o = cuenta(QStringLiteral("4.1.01.01.001"), otra);
        partida_o = texto(QStringLiteral("SELECT id_tipo_de_documento FROM tipos_de_documento WHERE idf_empresa = ? AND nombre_corto = 'PARTIDA'"),
                          {otra});
        // periodo_de() gives an empty id for a month that does not exist. Expected figures branch
        // on this flag: with it, the document type counts 4 documents instead of 3 and the opening
        // balances gain 1,000.00.
        anterior = !periodo_de(ano_otra - 1, 12).isEmpty();
        if (anterior)
            escribir(QDate(ano_otra - 1, 12, 31), QStringLiteral("1"), QStringLiteral("Saldo del año anterior"), 1000);
        // The id of this one is kept because the reversal and the double click tests must
        // recognise exactly this document.
        a_100 = escribir(QDate(ano_otra, 1, 10), QStringLiteral("100"), QStringLiteral("Venta a D'León"), 100);
        escribir(QDate(ano_otra, 1, 20), QStringLiteral("200"), QStringLiteral("Descuento del 50% aplicado"), 50);
        escribir(QDate(ano_otra, 2, 5), QStringLiteral("300"), QStringLiteral("Venta de 50 unidades"), 30);
        // Committed so that a rollback during a test cannot take the starting documents away.
        ASSERT_EQ(tr().commit(), 0);
        // Set after the writing is done, and before a test opens a window: the window titles and
        // the company guard depend on these globals. Tests of the case without a company clear the
        // first one again.
        qz::gs_empresa = otra;
        qz::gs_nombre_empresa = QStringLiteral("Agrícola Otra, S.A.");
    }
    // Tests may leave windows open, so they are destroyed here before the base fixture is taken
    // down. The pinned time is released too, since it is static and would otherwise carry over
    // into the next test.
    void TearDown() override
    {
        rt::Window::destroy_all();
        rt::Clock::set_fixed(std::nullopt);
        LibrosDeDocumentos::TearDown();
    }

    // Id of the month numbered correlativo in year a: 1 to 12 follow the calendar and 13 is the
    // closing period. The result of the select is not checked on purpose, because an absent month
    // leaves the id empty and callers use that as the answer.
    QString periodo_de(int a, int correlativo)
    {
        QString id;
        tr().select_into(QStringLiteral("SELECT m.id_periodo_mensual FROM periodos_mensuales m JOIN periodos_anuales p "
                                        "ON p.id_periodo_anual = m.idf_periodo_anual WHERE m.idf_empresa = ? AND p.ano = ? AND m.correlativo = ?"),
                         {otra, std::int16_t(a), std::int16_t(correlativo)}, {id});
        return id;
    }
    // The usual document of these tests: cash in the debit, sales in the credit. Returns the new
    // document's id.
    QString escribir(const QDate& fecha, const QString& numero, const QString& descripcion, int monto)
    {
        return escribir(fecha, numero, descripcion, monto, caja_o, ventas_o);
    }
    // Writes a two-line document with the same amount on both sides, so it balances by
    // construction. The period comes from the month of the date, which means this helper cannot
    // write into period 13.
    QString escribir(const QDate& fecha, const QString& numero, const QString& descripcion, int monto, const QString& debe,
                     const QString& haber)
    {
        Escritor::Documento d{.id_documento_contable = {},
                              .idf_empresa = otra,
                              .idf_periodo_mensual = periodo_de(fecha.year(), fecha.month()),
                              .idf_tipo_de_documento = partida_o,
                              .fecha = fecha,
                              .numero = numero,
                              .descripcion = descripcion,
                              .usuario = QStringLiteral("admin"),
                              .lineas = {{.idf_cuenta_contable = debe, .debe = monto}, {.idf_cuenta_contable = haber, .haber = monto}}};
        // The writer puts the new id into d, which is why d is not const and is read after the
        // call. An error is reported with EXPECT because ASSERT cannot be used in a function that
        // returns a value; the test goes on after it.
        Escritor e(tr());
        const QString error = e.escribir(d);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return d.id_documento_contable;
    }
    // Null when the window did not open or is of another class than W, so callers assert the
    // pointer before using it.
    template <class W>
    W* abrir(const QString& clase)
    {
        return dynamic_cast<W*>(rt::Window::open(clase));
    }
    // The values of one column from top to bottom. DataWindow rows count from 1. Comparing the
    // list with an expected one checks the order as well as the contents.
    static QStringList columna(const rt::DataWindow& dw, const char16_t* nombre)
    {
        QStringList valores;
        for (int f = 1; f <= dw.row_count(); ++f)
            valores << dw.get_item_string(f, nombre);
        return valores;
    }

    // The latest year of the second company; the documents of the tests are dated from it.
    int ano_otra = 0;
    // Whether the year before has a December, and so whether document "1" was written.
    bool anterior = false;
    // Database ids in the second company, not the account numbers a user types; a_100 is the id of
    // document "100".
    QString caja_o, caja_padre_o, ventas_o, partida_o, a_100;
};

// Covers matching, order and the note of the quick query. The texts are chosen so that a wildcard
// reading would give a different answer: "50%" must find 200 alone, where a pattern would also
// take the "50 unidades" of 300, and "_" must find nothing instead of everything.
TEST_F(Consultas, TheQuickQueryFindsNumbersAndLiteralTextsNewestFirst)
{
    // A number with letters and a hyphen, the latest date of the set, for the cases that search by
    // part of a number in another case.
    escribir(QDate(ano_otra, 2, 10), QStringLiteral("QA-001"), QStringLiteral("Ajuste de existencias"), 10);
    auto* w = abrir<w_consulta_rapida_de_documentos>(QStringLiteral("w_consulta_rapida_de_documentos"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->title(), QStringLiteral("Consulta rápida de documentos - Agrícola Otra, S.A."));
    EXPECT_EQ(w->dw_1()->row_count(), 0);
    EXPECT_EQ(w->st_nota()->text(), QStringLiteral("Escriba un número de documento o un texto de su descripción para buscar."));
    // Expected numbers are listed newest first. "50" gives 300 (February 5) before 200 (January
    // 20), both through their descriptions, and a text of blanks finds nothing.
    const struct {
        const char* texto;
        QStringList numeros;
    } casos[] = {
        {"D'León", {QStringLiteral("100")}},
        {"d'leon", {}}, // CONTAINING ignores case, not accents
        {"50%", {QStringLiteral("200")}},
        {"50", {QStringLiteral("300"), QStringLiteral("200")}}, // inside numbers and descriptions alike
        {"_", {}},
        {"Venta", {QStringLiteral("300"), QStringLiteral("100")}},
        {"100", {QStringLiteral("100")}},
        {"QA-001", {QStringLiteral("QA-001")}},
        {"qa-0", {QStringLiteral("QA-001")}},
        {"  ", {}},
    };
    // Goes through typing and Enter, so the key's connection to the search is tested along with
    // the search itself. The field is cleared first so each case searches for its own text alone.
    for (const auto& c : casos) {
        w->sle_texto()->clear();
        rt::testing::User::type(w->sle_texto(), QString::fromUtf8(c.texto));
        rt::testing::User::key(w->sle_texto(), Qt::Key_Return);
        EXPECT_EQ(columna(*w->dw_1(), u"numero"), c.numeros) << c.texto;
    }
    // The note counts in Spanish; a text longer than any column finds nothing, without an error box.
    w->sle_texto()->setText(QStringLiteral("QA-001"));
    // of_buscar() returns the number of documents listed. One document takes the singular in the
    // note.
    EXPECT_EQ(w->of_buscar(), 1);
    EXPECT_EQ(w->st_nota()->text(), QStringLiteral("1 documento encontrado."));
    // Both lengths are tried because a text can be too long for one searched column and still fit
    // another. The answer has to be zero rows with the usual note, not a database error.
    for (const int largo : {31, 501}) {
        SCOPED_TRACE(largo);
        w->sle_texto()->setText(QString(largo, u'5'));
        EXPECT_EQ(w->of_buscar(), 0);
        EXPECT_TRUE(w->st_nota()->text().startsWith(QStringLiteral("Ningún documento coincide"))) << w->st_nota()->text().toStdString();
    }
}

// One document more than the limit is written, the smallest set that tells a full list from a cut
// one.
TEST_F(Consultas, TheQuickQueryShowsAtMostFiveHundredWithANote)
{
    // Numbers run from 1001 to 1501 and so do not repeat. The day is 1 + i % 28, which goes round
    // the month: i = 27 falls on the 28th and i = 28 on the 1st. Writing order is therefore not
    // date order, and the sort has to be a real one.
    for (int i = 1; i <= 501; ++i)
        escribir(QDate(ano_otra, 3, 1 + i % 28), QString::number(1000 + i), QStringLiteral("Lote de compras"), 1);
    ASSERT_EQ(tr().commit(), 0);
    auto* w = abrir<w_consulta_rapida_de_documentos>(QStringLiteral("w_consulta_rapida_de_documentos"));
    ASSERT_NE(w, nullptr);
    w->sle_texto()->setText(QStringLiteral("lote"));
    // The return value is the number shown, 500, and not the 501 that match; the note alone says
    // that there are more.
    EXPECT_EQ(w->of_buscar(), 500);
    EXPECT_EQ(w->dw_1()->row_count(), 500);
    EXPECT_EQ(w->st_nota()->text(), QStringLiteral("Se muestran los 500 documentos más recientes; hay más. Precise la búsqueda."));
    // Greater or equal, because 501 documents over 28 days put 17 or 18 on the same date. The loop
    // stops at 499 since it compares each row with the next.
    for (int f = 1; f < 500; ++f)
        ASSERT_GE(*w->dw_1()->get_item_date(f, u"fecha"), *w->dw_1()->get_item_date(f + 1, u"fecha")) << "newest first";
}

// The count, first date and last date of each type are checked on PARTIDA, the type the fixture
// writes with, and on the types that have no documents.
TEST_F(Consultas, DocumentTypesCountTheirDocumentsWithFirstAndLastDate)
{
    auto* w = abrir<w_consulta_tipos_de_documento>(QStringLiteral("w_consulta_tipos_de_documento"));
    ASSERT_NE(w, nullptr);
    rt::DataWindow& dw = *w->dw_1();
    // Types without documents must be listed as well, so the rows are as many as the company's
    // types.
    EXPECT_EQ(dw.row_count(), contar(QStringLiteral("SELECT COUNT(*) FROM tipos_de_documento WHERE idf_empresa = ?"), {otra}));
    // The rows' order is not assumed; the row is looked for by name, and a result of 0 or less
    // means it was not found.
    const int fila = dw.find(QStringLiteral("nombre_corto = 'PARTIDA'"), 1, dw.row_count());
    ASSERT_GT(fila, 0);
    EXPECT_EQ(dw.get_item(fila, u"documentos").int_or(0), anterior ? 4 : 3);
    // The dates span years: December 31 of the year before is the first when that document exists,
    // otherwise January 10.
    EXPECT_EQ(dw.get_item_date(fila, u"primera_fecha"), anterior ? QDate(ano_otra - 1, 12, 31) : QDate(ano_otra, 1, 10));
    EXPECT_EQ(dw.get_item_date(fila, u"ultima_fecha"), QDate(ano_otra, 2, 5));
    for (int f = 1; f <= dw.row_count(); ++f)
        if (f != fila) {
            // The fallback is -1 so that a null count fails here; with 0 as fallback, null and
            // zero would look the same.
            EXPECT_EQ(dw.get_item(f, u"documentos").int_or(-1), 0);
            EXPECT_TRUE(dw.get_item(f, u"primera_fecha").is_null());
        }
}

// Checks the default range, the three filters together and the totals that go with them. Filters
// act on lines, but the text is looked for in the document's description, so "León" brings both
// lines of document 100 and the prefix "1.1" then leaves the debit one.
TEST_F(Consultas, JournalLinesFollowDatesAccountPrefixAndTextWithTheirTotals)
{
    // The window takes its first range from the clock, so it must be pinned before opening.
    rt::Clock::set_fixed(QDateTime(QDate(ano_otra, 1, 17), QTime(9, 0)));
    auto* w = abrir<w_consulta_detalles_libro_diario>(QStringLiteral("w_consulta_detalles_libro_diario"));
    ASSERT_NE(w, nullptr);
    // This month at first: January's four lines.
    EXPECT_EQ(w->em_desde()->date(), QDate(ano_otra, 1, 1));
    EXPECT_EQ(w->em_hasta()->date(), QDate(ano_otra, 1, 31));
    // Documents 100 and 200 with two lines each; 100 + 50 gives 150 on both sides.
    EXPECT_EQ(w->dw_1()->row_count(), 4);
    EXPECT_EQ(w->total_debe(), rt::Decimal(150));
    EXPECT_EQ(w->total_haber(), rt::Decimal(150));
    EXPECT_EQ(w->st_nota()->text(), QStringLiteral("4 líneas.   Total debe: 150.00   Total haber: 150.00"));

    // From January 1 to February 28 there are three documents. Prefix "1.1" takes their cash
    // lines, 100 + 50 + 30 = 180 in the debit; prefix "4" with the text "50" takes the sales lines
    // of 200 and 300, 50 + 30 = 80 in the credit.
    const struct {
        QDate hasta;
        const char* prefijo;
        const char* texto;
        int lineas;
        int debe;
        int haber;
    } casos[] = {
        {QDate(ano_otra, 2, 28), "1.1", "", 3, 180, 0},
        {QDate(ano_otra, 2, 28), "", "León", 2, 100, 100},
        {QDate(ano_otra, 2, 28), "1.1", "León", 1, 100, 0},
        {QDate(ano_otra, 2, 28), "4", "50", 2, 0, 80},
        {QDate(ano_otra, 2, 28), "9", "", 0, 0, 0},
        {QDate(ano_otra, 2, 28), "", "50%", 2, 50, 50},
    };
    for (const auto& c : casos) {
        // The initial date keeps the January 1 the window opened with. All three other fields are
        // set in every case, so nothing is left over from the one before.
        w->em_hasta()->setDate(c.hasta);
        w->sle_cuenta()->setText(QString::fromUtf8(c.prefijo));
        w->sle_texto()->setText(QString::fromUtf8(c.texto));
        rt::testing::User::click(*w, QStringLiteral("pb_buscar"));
        EXPECT_EQ(w->dw_1()->row_count(), c.lineas) << c.prefijo << " " << c.texto;
        EXPECT_EQ(w->total_debe(), rt::Decimal(c.debe)) << c.prefijo << " " << c.texto;
        EXPECT_EQ(w->total_haber(), rt::Decimal(c.haber)) << c.prefijo << " " << c.texto;
        // The noun is singular for exactly one line; zero takes the plural, as in "0 líneas."
        EXPECT_TRUE(w->st_nota()->text().startsWith(
            QStringLiteral("%1 %2.   ").arg(c.lineas).arg(c.lineas == 1 ? QStringLiteral("línea") : QStringLiteral("líneas"))))
            << w->st_nota()->text().toStdString();
    }

    // The final date is still February 28 from the last case, so March 1 turns the range around.
    // That case left two lines in the grid, which makes the zero below show that a refused search
    // also empties it.
    w->em_desde()->setDate(QDate(ano_otra, 3, 1));
    rt::testing::Answers usuario;
    usuario.box(QStringLiteral("La fecha inicial es posterior a la final."), 1);
    rt::testing::User::click(*w, QStringLiteral("pb_buscar"));
    EXPECT_TRUE(usuario.all_used());
    EXPECT_EQ(w->dw_1()->row_count(), 0);
}

// The opening balance must take in every period before the chosen one, including those of the
// previous year, and the period's own movements must stay out of it.
TEST_F(Consultas, TheIntegrationAddsThePeriodsBeforeInTheirOrder)
{
    auto* w = abrir<w_integracion_de_saldos>(QStringLiteral("w_integracion_de_saldos"));
    ASSERT_NE(w, nullptr);
    // The previous December reaches the opening balance of January when that year exists;
    // otherwise the company starts from zero.
    const rt::Decimal previo = anterior ? 1000 : 0;
    // Balances are debit minus credit, so the sales account is negative. With the previous year,
    // its February opens at -(1000 + 150) = -1150 and, after a credit of 30, ends at -1180. March
    // has no movements and still shows the 180 accumulated on the cash side.
    const struct {
        const char* cuenta;
        int correlativo;
        rt::Decimal inicial;
        int debe;
        int haber;
        int lineas;
    } casos[] = {
        {"1.1.01.01", 1, previo, 150, 0, 2},       // a header account takes its sub-accounts
        {"1.1.01.01.001", 2, previo + 150, 30, 0, 1},
        {"1", 3, previo + 180, 0, 0, 0},
        {"4.1.01.01.001", 2, -(previo + 150), 0, 30, 1},
    };
    for (const auto& c : casos) {
        w->sle_cuenta()->setText(QString::fromLatin1(c.cuenta));
        // Periods are chosen by the text a user sees, "Enero de" and the year. findText gives -1
        // when it is missing, and the assertion stops there before an invalid index is selected.
        const int indice = w->ddlb_periodo()->findText(QStringLiteral("%1 de %2")
                                                           .arg(c.correlativo == 1 ? QStringLiteral("Enero")
                                                                                   : c.correlativo == 2 ? QStringLiteral("Febrero")
                                                                                                        : QStringLiteral("Marzo"))
                                                           .arg(ano_otra));
        ASSERT_GE(indice, 0);
        w->ddlb_periodo()->setCurrentIndex(indice);
        rt::testing::User::click(*w, QStringLiteral("pb_buscar"));
        EXPECT_EQ(w->saldo_inicial(), c.inicial) << c.cuenta << " " << c.correlativo;
        EXPECT_EQ(w->debe(), rt::Decimal(c.debe)) << c.cuenta;
        EXPECT_EQ(w->haber(), rt::Decimal(c.haber)) << c.cuenta;
        // Ties the closing balance to the other three figures instead of repeating a number in the
        // table.
        EXPECT_EQ(w->saldo_final(), c.inicial + c.debe - c.haber) << c.cuenta;
        EXPECT_EQ(w->dw_1()->row_count(), c.lineas) << c.cuenta;
    }
    // An unknown account is told apart from an account without movements, which gives zero lines
    // and no box.
    rt::testing::Answers usuario;
    usuario.box(QStringLiteral("La cuenta «9.9» no existe en la empresa."), 1);
    w->sle_cuenta()->setText(QStringLiteral("9.9"));
    rt::testing::User::click(*w, QStringLiteral("pb_buscar"));
    EXPECT_TRUE(usuario.all_used());
}

// Follows one document through the whole reversal: declined, refused for three different dates,
// accepted, and refused again once reversed. The document count is compared after the steps that
// must not write.
TEST_F(Consultas, AReversalWritesOneBalancedMirrorAndIsRefusedTheSecondTime)
{
    // Pinned to January 17 before the window opens, so that its starting dates fall in the month
    // of document 100.
    rt::Clock::set_fixed(QDateTime(QDate(ano_otra, 1, 17), QTime(9, 0)));
    auto* w = abrir<w_consulta_y_reversion_de_documentos>(QStringLiteral("w_consulta_y_reversion_de_documentos"));
    ASSERT_NE(w, nullptr);
    w->ddlb_tipo()->setCurrentIndex(w->ddlb_tipo()->findText(QStringLiteral("PARTIDA")));
    rt::testing::User::type(w->sle_numero(), QStringLiteral("100"));
    rt::testing::User::key(w->sle_numero(), Qt::Key_Return);
    ASSERT_EQ(w->dw_1()->row_count(), 1);
    EXPECT_EQ(w->dw_2()->row_count(), 2) << "the document's lines";
    // Runs the query on each call, so it gives the count at that moment and can be compared with
    // the one kept in antes.
    const auto documentos = [&] { return contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_empresa = ?"), {otra}); };
    const std::int64_t antes = documentos();

    {
        rt::testing::Answers usuario;
        // Presses the second button, No. The answer is queued before the click because the box
        // comes up during it.
        usuario.box(2);
        rt::testing::User::click(*w, QStringLiteral("pb_revertir"));
        ASSERT_TRUE(usuario.all_used());
        EXPECT_EQ(usuario.boxes().value(0).default_button, 2) << "No is the default";
        EXPECT_EQ(documentos(), antes) << "No writes nothing";
    }
    // Each case has a date and the exact text of its refusal. In the second one, January 5 lies in
    // an open period and fails only because document 100 is of January 10.
    const struct {
        QDate fecha;
        QString texto;
    } rechazos[] = {
        {QDate(1990, 1, 1), QStringLiteral("La fecha 01/01/1990 no está en ningún período de la empresa: elija otra fecha.")},
        // before the document it reverses, asked nothing
        {QDate(ano_otra, 1, 5), QStringLiteral("La reversión no puede tener fecha anterior a la del documento PARTIDA 100 (10/01/%1): "
                                               "elija el 10/01/%1 o una fecha posterior.")
                                    .arg(ano_otra)},
    };
    // Closes March for the third refusal, the one on March 2 below. The two cases of the table do
    // not depend on it.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'N' WHERE id_periodo_mensual = ?"),
                           {periodo_de(ano_otra, 3)}),
              0);
    ASSERT_EQ(tr().commit(), 0);
    for (const auto& r : rechazos) {
        w->em_fecha()->setDate(r.fecha);
        rt::testing::Answers usuario;
        usuario.box(r.texto, 1);
        rt::testing::User::click(*w, QStringLiteral("pb_revertir"));
        EXPECT_TRUE(usuario.all_used()) << r.texto.toStdString();
    }
    w->em_fecha()->setDate(QDate(ano_otra, 3, 2));
    {
        rt::testing::Answers usuario;
        usuario.box(QStringLiteral("El período «Marzo de %1» está cerrado: elija una fecha de un período abierto.").arg(ano_otra), 1);
        rt::testing::User::click(*w, QStringLiteral("pb_revertir"));
        EXPECT_TRUE(usuario.all_used());
    }
    // Neither the No nor any of the three refused dates has written a document.
    EXPECT_EQ(documentos(), antes);

    // A valid date: not before January 10, and in a month that is open.
    w->em_fecha()->setDate(QDate(ano_otra, 1, 31));
    QString espejo;
    {
        rt::testing::Answers usuario;
        // Two answers are queued, where declining needed one. The method is called directly to
        // obtain the new document's id, which is empty when nothing was written.
        usuario.box(1).box(1);
        espejo = w->of_revertir();
        EXPECT_TRUE(usuario.all_used());
    }
    ASSERT_FALSE(espejo.isEmpty());
    EXPECT_EQ(documentos(), antes + 1);
    // Four facts in one string: the description, the origin, the link to the original's id and the
    // date. Firebird writes a date joined to text as year-month-day, hence the "-01-31" at the
    // end.
    EXPECT_EQ(texto(QStringLiteral("SELECT d.descripcion || '|' || o.nombre_corto || '|' || d.idf_documento_revertido || '|' || d.fecha "
                                   "FROM documentos_contables d JOIN origenes_de_documentos o ON o.id_origen_de_documento = d.idf_origen_de_documento "
                                   "WHERE d.id_documento_contable = ?"),
                    {espejo}),
              QStringLiteral("Reversión de PARTIDA 100|REVERSION|%1|%2-01-31").arg(a_100).arg(ano_otra));
    EXPECT_EQ(texto(QStringLiteral("SELECT numero FROM documentos_contables WHERE id_documento_contable = ?"), {espejo}),
              QStringLiteral("R-100")) << "type and number stay unique in the month";
    // Debe and haber swapped, line for line.
    EXPECT_EQ(texto(QStringLiteral("SELECT LIST(c.cuenta || ':' || l.debe || '/' || l.haber, ' ') FROM "
                                   "(SELECT * FROM detalles_de_documentos WHERE idf_documento_contable = ? ORDER BY linea) l "
                                   "JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable"),
                    {espejo}),
              QStringLiteral("1.1.01.01.001:0.00/100.00 4.1.01.01.001:100.00/0.00"));

    // The original again: refused, naming the first reversal, nothing written.
    w->sle_numero()->setText(QStringLiteral("100"));
    // One hit although the books now hold R-100 as well.
    ASSERT_EQ(w->of_buscar(), 1) << "the mirror has a number of its own";
    // The reversal acts on the current row, so the original is made current by its id. A failed
    // find would give a row that set_row cannot take, and the assertion would stop the test.
    ASSERT_GT(w->dw_1()->set_row(w->dw_1()->find(QStringLiteral("id_documento_contable = '%1'").arg(a_100), 1, 2)), 0);
    rt::testing::Answers usuario;
    // The mirror's number within the month is read from the database, since it depends on the
    // documents written before it.
    usuario.box(QStringLiteral("El documento PARTIDA 100 ya fue revertido por el documento No. %1 del período «Enero de %2», del 31/01/%2.")
                    .arg(contar(QStringLiteral("SELECT secuencia_mes_fiscal FROM documentos_contables WHERE id_documento_contable = ?"), {espejo}))
                    .arg(ano_otra),
                1);
    rt::testing::User::click(*w, QStringLiteral("pb_revertir"));
    EXPECT_TRUE(usuario.all_used());
    EXPECT_EQ(documentos(), antes + 1);
}

// Opens document entry from a result row and checks that it shows the document of that row.
TEST_F(Consultas, ADoubleClickOpensTheDocumentInDocumentEntry)
{
    // The main frame is opened before the query, so that document entry has it to open in.
    w_zudevirare_frame* marco = dynamic_cast<w_zudevirare_frame*>(rt::Window::open(QStringLiteral("w_zudevirare_frame")));
    ASSERT_NE(marco, nullptr);
    auto* w = abrir<w_consulta_rapida_de_documentos>(QStringLiteral("w_consulta_rapida_de_documentos"));
    ASSERT_NE(w, nullptr);
    w->sle_texto()->setText(QStringLiteral("León"));
    ASSERT_EQ(w->of_buscar(), 1);
    // Leaves an unrelated text in the message shared by the whole application. Document entry must
    // still end up on the row's document and not on what happened to be there.
    rt::Application::instance().message().string_parm = QStringLiteral("otra cosa");
    rt::testing::User::double_click(*w->dw_1(), 1, QStringLiteral("descripcion"));
    auto* entrada = dynamic_cast<w_documentos_contables*>(rt::Window::find_open(QStringLiteral("w_documentos_contables")));
    ASSERT_NE(entrada, nullptr);
    EXPECT_EQ(entrada->documento(), a_100);
    rt::testing::Answers usuario;
    // Queued before the frame is closed, so that a question asked on closing does not wait for a
    // person.
    usuario.box(1);
    marco->close();
}

// One search over both accounts and documents, first with the text handed over on opening and then
// with texts set in the window.
TEST_F(Consultas, TheSmartSearchListsAccountsAndDocuments)
{
    // The window takes its first text from the application message, so this has to be set before
    // it opens.
    rt::Application::instance().message().string_parm = QStringLiteral("León");
    auto* w = dynamic_cast<ws_busqueda_inteligente*>(rt::Window::open(QStringLiteral("ws_busqueda_inteligente")));
    ASSERT_NE(w, nullptr);
    // This grid is a Qt table, with rows and columns from 0, unlike the DataWindow of the other
    // queries.
    ASSERT_EQ(w->dw_resultados()->rowCount(), 1);
    EXPECT_EQ(w->dw_resultados()->item(0, 0)->text(), QStringLiteral("PARTIDA 100"));
    EXPECT_EQ(w->st_nota()->text(), QStringLiteral("0 cuentas y 1 documento."));
    // A cuentas of -1 means at least one, for a text whose count depends on the chart of accounts.
    // "%" finds one document because it is taken literally: only "Descuento del 50% aplicado"
    // contains it.
    const struct {
        const char* texto;
        int cuentas;
        int documentos;
    } casos[] = {{"caja", -1, 0}, {"50%", 0, 1}, {"%", 0, 1}, {"_", 0, 0}, {"", 0, 0}};
    for (const auto& c : casos) {
        w->sle_texto()->setText(QString::fromUtf8(c.texto));
        w->buscar();
        int documentos = 0;
        // Document rows carry a value under UserRole in their first cell and account rows leave it
        // empty; the rest of the rows are therefore accounts.
        for (int f = 0; f < w->dw_resultados()->rowCount(); ++f)
            documentos += w->dw_resultados()->item(f, 0)->data(Qt::UserRole).toString().isEmpty() ? 0 : 1;
        EXPECT_EQ(documentos, c.documentos) << c.texto;
        if (c.cuentas >= 0)
            EXPECT_EQ(w->dw_resultados()->rowCount() - documentos, c.cuentas) << c.texto;
        else
            EXPECT_GT(w->dw_resultados()->rowCount() - documentos, 0) << c.texto;
    }
    // The last case was the empty text, which asks for something to search instead of reporting
    // zero results.
    EXPECT_EQ(w->st_nota()->text(), QStringLiteral("Escriba el texto que desea buscar."));
}

// Tests the arithmetic alone, without a window, on amounts where rounding or precision would show.
TEST_F(Consultas, TheCalculatorWorksOutASpecialInvoiceExactly)
{
    // For 100 with tax included, 100 / 1.12 = 89.2857 rounds to a base of 89.29; the IVA is 10.71,
    // the ISR is 5% of the base, 4.46, and 100 - 10.71 - 4.46 leaves 84.83. At 0.01 both taxes
    // round to zero. The last amount has 18 digits, more than a double holds exactly, and must
    // come back unchanged.
    const struct {
        const char* monto;
        bool incluye;
        int iva;
        int isr;
        const char* total;
        const char* base;
        const char* iva_r;
        const char* isr_r;
        const char* neto;
    } casos[] = {
        {"1120", true, 12, 5, "1120", "1000", "120", "50", "950"},
        {"100", true, 12, 5, "100", "89.29", "10.71", "4.46", "84.83"},
        {"1000", false, 12, 5, "1120", "1000", "120", "50", "950"},
        {"0.01", true, 12, 5, "0.01", "0.01", "0", "0", "0.01"},
        {"9999999999999999.99", true, 0, 0, "9999999999999999.99", "9999999999999999.99", "0", "0", "9999999999999999.99"},
    };
    for (const auto& c : casos) {
        const auto r = w_calculadora_facturas_especiales::calcular(*rt::Decimal::parse(QString::fromLatin1(c.monto)), c.incluye, c.iva, c.isr);
        const auto d = [](const char* s) { return *rt::Decimal::parse(QString::fromLatin1(s)); };
        EXPECT_EQ(r.total, d(c.total)) << c.monto;
        EXPECT_EQ(r.base, d(c.base)) << c.monto;
        EXPECT_EQ(r.iva, d(c.iva_r)) << c.monto;
        EXPECT_EQ(r.isr, d(c.isr_r)) << c.monto;
        EXPECT_EQ(r.neto, d(c.neto)) << c.monto;
        // Holds in every case: rounding the base may not make a cent appear or disappear, as in
        // 89.29 + 10.71 = 100.
        EXPECT_EQ(r.base + r.iva, r.total) << c.monto;
    }
}

// Shows where the starting rates come from, then the formatted result, then that bad input leaves
// no result behind.
TEST_F(Consultas, TheCalculatorTakesTheYearsRateAndRefusesBadInput)
{
    rt::Clock::set_fixed(QDateTime(QDate(ano_otra, 2, 10), QTime(9, 0)));
    // Ten instead of the general 12, so the field shows whether the rate came from the year's row.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE periodos_anuales SET tasa_de_iva = 10 WHERE idf_empresa = ? AND ano = ?"),
                           {otra, std::int16_t(ano_otra)}),
              0);
    ASSERT_EQ(tr().commit(), 0);
    auto* w = abrir<w_calculadora_facturas_especiales>(QStringLiteral("w_calculadora_facturas_especiales"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->sle_tasa_iva()->text(), QStringLiteral("10"));
    EXPECT_EQ(w->sle_tasa_isr()->text(), QStringLiteral("5"));
    w->close();
    // No company: no guard, the general rate.
    qz::gs_empresa.clear();
    w = abrir<w_calculadora_facturas_especiales>(QStringLiteral("w_calculadora_facturas_especiales"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->sle_tasa_iva()->text(), QStringLiteral("12"));

    // The amount is accepted with its thousands separator. The result has 1,120.00 as the total,
    // so tax included is the state the window opens with.
    rt::testing::User::type(w->sle_monto(), QStringLiteral("1,120.00"));
    rt::testing::User::key(w->sle_monto(), Qt::Key_Return);
    EXPECT_EQ(w->st_resultado()->text(), QStringLiteral("Total de la factura:\t1,120.00\nBase:\t1,000.00\nIVA retenido:\t120.00\n"
                                                        "ISR retenido:\t50.00\nTotal a pagar:\t950.00"));
    // An empty rate is refused and not taken as zero. The limits are checked from both sides, with
    // 101 and -0.5.
    const struct {
        const char* monto;
        const char* iva;
        const char* isr;
        const char* texto;
    } malos[] = {
        {"", "12", "5", "Escriba el monto de la factura."},
        {"doce", "12", "5", "El monto «doce» no es un número."},
        {"-1", "12", "5", "El monto no puede ser negativo."},
        {"100", "101", "5", "La tasa del IVA debe ser un número de 0 a 100."},
        {"100", "12", "-0.5", "La tasa del ISR debe ser un número de 0 a 100."},
        {"100", "", "5", "La tasa del IVA debe ser un número de 0 a 100."},
    };
    for (const auto& m : malos) {
        w->sle_monto()->setText(QString::fromUtf8(m.monto));
        w->sle_tasa_iva()->setText(QString::fromUtf8(m.iva));
        w->sle_tasa_isr()->setText(QString::fromUtf8(m.isr));
        rt::testing::Answers usuario;
        usuario.box(QString::fromUtf8(m.texto), 1);
        rt::testing::User::click(*w, QStringLiteral("pb_calcular"));
        EXPECT_TRUE(usuario.all_used()) << m.texto;
        // The first bad case starts with the good result of 1,120.00 still on screen, so the empty
        // text and the empty optional prove that a refusal clears the previous calculation.
        EXPECT_TRUE(w->st_resultado()->text().isEmpty()) << m.texto;
        EXPECT_FALSE(w->resultado().has_value()) << m.texto;
    }
}

// Generates the closing, replaces it after a late expense and then goes through the refusals. The
// same window serves until the year loses its period 13, so each stage starts from what the one
// before left in the books.
TEST_F(Consultas, TheAnnualClosingZeroesTheResultAccountsIntoEquity)
{
    // Only the year's three documents: income 1,000.00, cost 600.00, expense 150.00.
    ASSERT_EQ(tr().execute(QStringLiteral("DELETE FROM documentos_contables WHERE idf_empresa = ?"), {otra}), 0);
    const QString costo = cuenta(QStringLiteral("5.1.01.01.001"), otra);
    const QString sueldos = cuenta(QStringLiteral("6.1.01.01.001"), otra);
    escribir(QDate(ano_otra, 3, 1), QStringLiteral("1"), QStringLiteral("Ventas"), 1000, caja_o, ventas_o);
    escribir(QDate(ano_otra, 3, 2), QStringLiteral("2"), QStringLiteral("Costo"), 600, costo, caja_o);
    escribir(QDate(ano_otra, 3, 3), QStringLiteral("3"), QStringLiteral("Sueldos"), 150, sueldos, caja_o);
    ASSERT_EQ(tr().commit(), 0);
    // The closing is written into period 13, which the test data must have for this year.
    const QString cierre_o = periodo_de(ano_otra, 13);
    ASSERT_FALSE(cierre_o.isEmpty());
    // All the lines in period 13 as account:debit/credit, sorted by account. It filters by period
    // and not by document, so a second closing left there by mistake would show up in the list.
    const auto lineas_del_cierre = [&] {
        return texto(QStringLiteral("SELECT LIST(x, ' ') FROM (SELECT c.cuenta || ':' || l.debe || '/' || l.haber x FROM detalles_de_documentos l "
                                    "JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
                                    "JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable "
                                    "WHERE d.idf_periodo_mensual = ? ORDER BY c.cuenta)"),
                     {cierre_o});
    };
    // Each result account gets the opposite of its balance: income of 1000 is debited, cost of 600
    // and expense of 150 are credited. The difference, 1000 - 600 - 150 = 250, goes to the credit
    // of the equity account as profit. Cash moved too but is not a result account, so it is
    // absent.
    const QString esperado = QStringLiteral("3.1.03.01.002:0.00/250.00 4.1.01.01.001:1000.00/0.00 5.1.01.01.001:0.00/600.00 "
                                            "6.1.01.01.001:0.00/150.00");

    auto* w = abrir<w_cierre_anual>(QStringLiteral("w_cierre_anual"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ddlb_ano()->currentText(), QString::number(ano_otra)) << "the latest year with period 13 open";
    EXPECT_EQ(w->sle_cuenta_resultado()->text(), QStringLiteral("3.1.03.01.002")) << "the one account of the year's result";
    // The preview shows the four lines and the totals before anything has been generated.
    rt::testing::User::click(*w, QStringLiteral("pb_vista_previa"));
    EXPECT_EQ(w->dw_vista()->rowCount(), 4);
    EXPECT_EQ(w->st_resultado()->text(), QStringLiteral("Total debe: 1,000.00   Total haber: 1,000.00   Utilidad del ejercicio: 250.00"));
    QString primero;
    {
        rt::testing::Answers usuario;
        usuario.box(1);
        // The id is kept to prove later that the replacement is the same document and not a new
        // one.
        primero = w->of_generar();
        EXPECT_FALSE(primero.isEmpty());
        EXPECT_TRUE(usuario.all_used());
    }
    EXPECT_EQ(lineas_del_cierre(), esperado);
    const auto numero_del_cierre = [&] {
        return contar(QStringLiteral("SELECT secuencia_mes_fiscal FROM documentos_contables WHERE id_documento_contable = ?"), {primero});
    };
    const std::int64_t numero = numero_del_cierre();
    // The number and the period's counter are both remembered: replacing the closing must neither
    // change the first nor advance the second.
    const std::int64_t contador_del_cierre = contador(cierre_o);

    // Again: the existing closing is left out of the balances; No keeps it, Yes replaces it.
    {
        rt::testing::Answers usuario;
        usuario.box(QStringLiteral("Ya existe el asiento de cierre de %1. ¿Reemplazarlo?").arg(ano_otra), 2);
        EXPECT_TRUE(w->of_generar().isEmpty());
        EXPECT_EQ(usuario.boxes().value(0).default_button, 2);
    }
    // Raises the expense from 150 to 550, which turns the result around: 1000 - 600 - 550 = -150.
    escribir(QDate(ano_otra, 4, 1), QStringLiteral("4"), QStringLiteral("Más sueldos"), 400, sueldos, caja_o);
    ASSERT_EQ(tr().commit(), 0);
    {
        rt::testing::Answers usuario;
        // Two answers are queued, one more than the first time, because there is now a closing to
        // replace.
        usuario.box(1).box(1);
        EXPECT_EQ(w->of_generar(), primero) << "the closing replaced in place";
    }
    EXPECT_EQ(numero_del_cierre(), numero) << "the replaced closing keeps its number";
    EXPECT_EQ(contador(cierre_o), contador_del_cierre) << "and takes no new one";
    EXPECT_EQ(w->st_resultado()->text(), QStringLiteral("Total debe: 1,150.00   Total haber: 1,150.00   Pérdida del ejercicio: 150.00"));
    // A loss goes to the debit of the equity account, 150, and the totals become 1,150 on both
    // sides.
    EXPECT_EQ(lineas_del_cierre(), QStringLiteral("3.1.03.01.002:150.00/0.00 4.1.01.01.001:1000.00/0.00 5.1.01.01.001:0.00/600.00 "
                                                  "6.1.01.01.001:0.00/550.00"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_periodo_mensual = ?"), {cierre_o}), 1);

    // The refusals, each writing nothing.
    const struct {
        // The preparations build on each other and must run in this order: an asset account, a
        // header account, then a valid account with the period closed, then the period open again
        // with no documents. An ASSERT that fails inside one leaves that lambda only, not the
        // test.
        std::function<void()> preparar;
        QString texto;
    } rechazos[] = {
        {[&] { w->sle_cuenta_resultado()->setText(QStringLiteral("1.1.01.01.001")); },
         QStringLiteral("La cuenta «1.1.01.01.001» no es una cuenta de detalle del patrimonio.")},
        {[&] { w->sle_cuenta_resultado()->setText(QStringLiteral("3.1")); },
         QStringLiteral("La cuenta «3.1» no es una cuenta de detalle del patrimonio.")},
        {[&] {
             // Puts the good account back, so that the closed period is the only reason left to
             // refuse.
             w->sle_cuenta_resultado()->setText(QStringLiteral("3.1.03.01.002"));
             ASSERT_EQ(tr().execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'N' WHERE id_periodo_mensual = ?"), {cierre_o}), 0);
             ASSERT_EQ(tr().commit(), 0);
         },
         QStringLiteral("El período 13 del año %1 está cerrado; ábralo en Cierres ▸ Cierre mensual antes de generar el cierre.").arg(ano_otra)},
        {[&] {
             // Reopens the period that the case before closed; otherwise the books without
             // balances would not be the reason reported.
             ASSERT_EQ(tr().execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE id_periodo_mensual = ?"), {cierre_o}), 0);
             ASSERT_EQ(tr().execute(QStringLiteral("DELETE FROM documentos_contables WHERE idf_empresa = ? AND fecha < ?"),
                                    {otra, QDate(ano_otra, 12, 31)}),
                       0);
             ASSERT_EQ(tr().execute(QStringLiteral("DELETE FROM documentos_contables WHERE idf_empresa = ?"), {otra}), 0);
             ASSERT_EQ(tr().commit(), 0);
         },
         QStringLiteral("Las cuentas de resultados del año %1 no tienen saldo: no hay nada que cerrar.").arg(ano_otra)},
    };
    for (const auto& r : rechazos) {
        r.preparar();
        rt::testing::Answers usuario;
        usuario.box(r.texto, 1);
        EXPECT_TRUE(w->of_generar().isEmpty()) << r.texto.toStdString();
        EXPECT_TRUE(usuario.all_used()) << r.texto.toStdString();
    }
    // The last preparation emptied the company, so a count of zero means that the final refusal
    // wrote nothing.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_empresa = ?"), {otra}), 0);
    w->close();

    // A year without period 13.
    ASSERT_EQ(tr().execute(QStringLiteral("DELETE FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {cierre_o}), 0);
    ASSERT_EQ(tr().commit(), 0);
    w = abrir<w_cierre_anual>(QStringLiteral("w_cierre_anual"));
    ASSERT_NE(w, nullptr);
    // The year is chosen by hand because the window proposes the latest one with period 13 open,
    // and this year no longer has that period.
    w->ddlb_ano()->setCurrentIndex(w->ddlb_ano()->findText(QString::number(ano_otra)));
    rt::testing::Answers usuario;
    usuario.box(QStringLiteral("El año %1 no tiene período 13; agréguelo en Configuración ▸ Períodos contables anuales y mensuales.").arg(ano_otra), 1);
    rt::testing::User::click(*w, QStringLiteral("pb_generar"));
    EXPECT_TRUE(usuario.all_used());
}

// The key is sent to a text field where the window has one, since a field that kept Escape for
// itself would stop the window from closing.
TEST_F(Consultas, EscapeClosesEachWindowWhereverTheFocusIs)
{
    for (const char* clase : {"w_consulta_tipos_de_documento", "w_consulta_rapida_de_documentos", "w_consulta_detalles_libro_diario",
                              "w_consulta_y_reversion_de_documentos", "w_integracion_de_saldos", "w_cierre_anual",
                              "w_calculadora_facturas_especiales", "w_importar_documentos_csv", "w_eliminar_importacion_csv",
                              "w_importar_documentos_otra_empresa"}) {
        rt::Window* w = rt::Window::open(QString::fromLatin1(clase));
        ASSERT_NE(w, nullptr) << clase;
        // The first text field found, or the window itself when it has none.
        QWidget* foco = w->widget()->findChild<QLineEdit*>();
        rt::testing::User::key(foco ? foco : w->widget(), Qt::Key_Escape);
        EXPECT_FALSE(w->is_open()) << clase;
    }
}

// The calculator is missing from this list because it opens without a company, as its own test
// shows.
TEST_F(Consultas, WithoutACompanyTheQueriesDoNotOpen)
{
    qz::gs_empresa.clear();
    for (const char* clase : {"w_consulta_tipos_de_documento", "w_consulta_rapida_de_documentos", "w_consulta_detalles_libro_diario",
                              "w_consulta_y_reversion_de_documentos", "w_integracion_de_saldos", "w_cierre_anual",
                              "w_importar_documentos_csv", "w_eliminar_importacion_csv", "w_importar_documentos_otra_empresa"}) {
        rt::testing::Answers usuario;
        // Queued before opening, because the guard raises its box while the window opens.
        usuario.box(GuardiaDeEmpresa::k_sin_empresa, 1);
        rt::Window* w = rt::Window::open(QString::fromLatin1(clase));
        // Either outcome is accepted, no window at all or one that is not open.
        EXPECT_TRUE(!w || !w->is_open()) << clase;
        EXPECT_TRUE(usuario.all_used()) << clase;
    }
}

} // namespace

// The reversal's date takes the date typed, with its slashes or without, from its day when the
// field is entered by Tab or back from the button, and in the part clicked.
TEST_F(Consultas, TheReversalDateTakesTheDateTypedHoweverTheFieldIsEntered)
{
    // Gives the field its starting date, January 17, the same one that each case goes back to.
    rt::Clock::set_fixed(QDateTime(QDate(ano_otra, 1, 17), QTime(9, 0)));
    auto* w = abrir<w_consulta_y_reversion_de_documentos>(QStringLiteral("w_consulta_y_reversion_de_documentos"));
    ASSERT_NE(w, nullptr);
    w->widget()->show();
    QWidget* ventana = w->widget()->window();
    // Focus changes and focusWidget() need an active window, so the window is shown and activated
    // before any key is sent.
    QApplication::setActiveWindow(ventana);
    QDateEdit* fecha = w->em_fecha();
    auto* revertir = w->widget()->findChild<QPushButton*>(QStringLiteral("pb_revertir"));
    ASSERT_NE(revertir, nullptr);
    // Puts the focus on the widget just before the date and presses Tab on the window, so the
    // field is entered through the real focus chain.
    const auto con_tab = [&] {
        fecha->previousInFocusChain()->setFocus(Qt::OtherFocusReason);
        rt::testing::User::system_key(ventana, Qt::Key_Tab);
    };
    // Relies on the loop having left the focus on the button, from which Shift+Tab goes back to
    // the date.
    const auto desde_el_boton = [&] {
        rt::testing::User::system_key(ventana, Qt::Key_Tab, Qt::ShiftModifier);
    };
    // Makes the action for a click at a given x. The position is captured by value because the
    // action runs after this call has returned.
    const auto en = [&](int x) {
        return [&, x] {
            fecha->setFocus(Qt::MouseFocusReason); // as the window system gives it with the press
            rt::testing::User::click(fecha, QPoint(x, fecha->height() / 2));
        };
    };
    const QString anio = QString::number(ano_otra);
    // A full date replaces day, month and year, with or without slashes. A part typed alone
    // changes just that part: "25" on the day gives January 25, and the next year typed on the
    // year keeps January 17. The x of the year is the width of "17/01/20", which falls in the
    // middle of its four digits.
    const struct {
        const char* como;
        std::function<void()> entrar;
        QString escrito;
        QDate fecha;
    } casos[] = {
        {"Tab", con_tab, QStringLiteral("3103") + anio, QDate(ano_otra, 3, 31)},
        {"Tab", con_tab, QStringLiteral("31/03/") + anio, QDate(ano_otra, 3, 31)},
        {"Tab", con_tab, QStringLiteral("05/02/") + anio, QDate(ano_otra, 2, 5)},
        {"Shift+Tab", desde_el_boton, QStringLiteral("3103") + anio, QDate(ano_otra, 3, 31)},
        {"Shift+Tab", desde_el_boton, QStringLiteral("05/02/") + anio, QDate(ano_otra, 2, 5)},
        {"click on the day", en(6), QStringLiteral("28/02/") + anio, QDate(ano_otra, 2, 28)},
        {"click on the day", en(6), QStringLiteral("25"), QDate(ano_otra, 1, 25)},
        {"click on the year", en(fecha->fontMetrics().horizontalAdvance(QStringLiteral("17/01/20"))), QString::number(ano_otra + 1),
         QDate(ano_otra + 1, 1, 17)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.como) + " " + c.escrito.toStdString());
        // Every case starts from the same date and from outside the field, so what was typed or
        // selected in the one before has no effect.
        fecha->setDate(QDate(ano_otra, 1, 17));
        revertir->setFocus(Qt::OtherFocusReason);
        c.entrar();
        // The text is sent to the window and goes to whatever has the focus, so entering the field
        // must have worked before typing starts.
        ASSERT_EQ(QApplication::focusWidget(), fecha);
        rt::testing::User::system_type(ventana, c.escrito);
        EXPECT_EQ(fecha->date(), c.fecha);
    }
}
