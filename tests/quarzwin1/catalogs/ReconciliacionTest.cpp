/*
 * Tests the window that marks a bank account's documents as reconciled in a period, driving it
 * through clicks, keys and dialogs against a real database. The first fixture inserts one account,
 * two periods and eight documents. Each test queues its dialog replies in an Answers object, opens
 * the window, works the grid through User, then compares the grid's rows with what another
 * connection sees committed. Replies have to be queued before the action that opens the dialog,
 * and marks left unsaved are cleared with reset_update before a close that should ask nothing. A
 * second fixture covers the seeding of the standard account types, which the same window class
 * provides.
 */
#include "CatalogosDeEmpresa.h"

#include "app/globals.h"
#include "catalogs/w_reconciliacion.h"
#include "core/Application.h"
#include "db/Transaction.h"
#include "dw/DwProperties.h"
#include "dw/DwRowsContext.h"
#include "dw/view/DataWindow.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <QTableWidget>
#include <QWidget>

#include <functional>

using rt::testing::Answers;
using rt::testing::User;

namespace {

const QString k_cuenta = QStringLiteral("CB-BANCO1");
const QString k_enero = QStringLiteral("PC-202401");
const QString k_febrero = QStringLiteral("PC-202402");
// The message constants hold the whole text of each box, accents included, because the replies are
// queued under that text. A change of wording in the window has to be repeated here.
const QString k_pregunta_quitar =
    QStringLiteral("Quitar el periodo de conciliación es una operación delicada que siempre tiene repercusiones. "
                   "¿Está seguro que desea hacerlo?");
const QString k_alerta_teclado = QStringLiteral("Para quitar el periodo de conciliación debe oprimir el botón respectivo");
const QString k_marcas_pendientes = QStringLiteral("Hay marcas de conciliación sin grabar. ¿Desea grabarlas?");
// A mark shows in two columns of a row: the period's key, which is what the table stores, and the
// month's name, which the user sees and double-clicks. The tests read both, so a mark that changed
// only one of them would fail.
const QString k_periodo = QStringLiteral("idf_periodo_conciliacion");
const QString k_mes = QStringLiteral("mes_nombre");

// The account's documents: number, date and the period they are reconciled in. In January's
// list: C-1 to C-4, C-7 and C-8 (C-5 is dated in February, C-6 is reconciled in February).
const struct {
    const char* numero;
    // The date decides from which month on a document is listed. C-1 is from December and still
    // appears in January, while C-4, dated on the 31st, checks that the last day of the month is
    // included.
    QDate fecha;
    const char* periodo;
} k_documentos[] = {
    {"C-1", QDate(2023, 12, 20), nullptr}, {"C-2", QDate(2024, 1, 10), nullptr}, {"C-3", QDate(2024, 1, 15), "PC-202401"},
    {"C-4", QDate(2024, 1, 31), nullptr},  {"C-5", QDate(2024, 2, 5), nullptr},  {"C-6", QDate(2024, 1, 20), "PC-202402"},
    {"C-7", QDate(2024, 1, 5), nullptr},   {"C-8", QDate(2024, 1, 25), nullptr},
};

// Adds the bank account, its document type, the periods and the documents to the company data the
// base fixture sets up. The helpers below open the window and turn the grid's rows into text that
// can be compared in one expectation.
class Reconciliacion : public CatalogosDeEmpresa {
protected:
    void SetUp() override
    {
        CatalogosDeEmpresa::SetUp();
        QString contable, mensual;
        // A bank account needs a ledger account and a document needs a monthly period of the same
        // company. No order is given because whichever row comes first will do. A failed ASSERT
        // here ends SetUp, and GoogleTest then skips the test body.
        ASSERT_EQ(tr().select_into(QStringLiteral("SELECT FIRST 1 id_cuenta_contable FROM cuentas_contables WHERE idf_empresa = ?"),
                                   {demo}, {contable}),
                  0);
        ASSERT_EQ(tr().select_into(QStringLiteral("SELECT FIRST 1 id_periodo_mensual FROM periodos_mensuales WHERE idf_empresa = ?"),
                                   {demo}, {mensual}),
                  0);
        ejecutar(QStringLiteral("INSERT INTO cuentas_bancarias (id_cuentabancaria, idf_empresa, cuentabancaria, banco, nombre, "
                                "idf_moneda, idf_cuenta_contable) VALUES (?, ?, '100-200', 'Banco Uno, S.A.', 'Banco 1', 'GTQ', ?)"),
                 {k_cuenta, demo, contable.trimmed()});
        ejecutar(QStringLiteral("INSERT INTO tipos_de_documento (id_tipo_de_documento, idf_empresa, nombre_corto, nombre, "
                                "idf_cuentabancaria) VALUES ('TD-BANCO1', ?, 'CHB1', 'Cheque Banco 1', ?)"),
                 {demo, k_cuenta});
        periodo(k_enero, 202401, QStringLiteral("Enero 2024"));
        periodo(k_febrero, 202402, QStringLiteral("Febrero 2024"));
        // Incremented before use, so the eight documents get the distinct sequence numbers 9001 to
        // 9008.
        int secuencia = 9000;
        // The key is "D-" plus the number, so C-8 is stored as D-C-8. Later tests name these keys
        // directly in their SQL. A null period in the table becomes an empty rt::Value and is
        // stored as NULL, which is what unmarked means.
        for (const auto& d : k_documentos) {
            const QString numero = QString::fromLatin1(d.numero);
            ejecutar(QStringLiteral("INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, "
                                    "secuencia_mes_fiscal, idf_tipo_de_documento, idf_cuentabancaria, fecha, serie, numero, "
                                    "nombre, valor, idf_periodo_conciliacion) VALUES (?, ?, ?, ?, 'TD-BANCO1', ?, ?, 'A', ?, "
                                    "'Proveedora Uno', 150.25, ?)"),
                     {QStringLiteral("D-") + numero, demo, mensual.trimmed(), ++secuencia, k_cuenta, d.fecha, numero,
                      d.periodo ? rt::Value(QString::fromLatin1(d.periodo)) : rt::Value()});
        }
    }

    // Inserts one period from its year and month number. Without a company it belongs to the demo
    // company; the ownership test passes the other one.
    void periodo(const QString& llave, int numero, const QString& nombre, const QString& empresa = {})
    {
        // 202402 splits into year 2024 and month 2. The last day is found as one month later minus
        // one day, here 1 March minus a day, giving 29 February, so leap years and month lengths
        // need no table.
        const QDate inicio(numero / 100, numero % 100, 1);
        ejecutar(QStringLiteral("INSERT INTO periodos_conciliacion (id_periodo_conciliacion, idf_empresa, numero, mes_nombre, "
                                "fecha_inicio, fecha_final) VALUES (?, ?, ?, ?, ?, ?)"),
                 {llave, empresa.isEmpty() ? demo : empresa, numero, nombre, inicio, inicio.addMonths(1).addDays(-1)});
    }

    // Opens the window as the menu does, the two choices answered.
    static w_reconciliacion* abrir_en(Answers& usuario, const QString& periodo = k_enero)
    {
        // Both replies are queued before the window opens, since the choosers come up during the
        // opening itself.
        usuario.respond(QStringLiteral("w_seleccion_de_cuenta_bancaria"), k_cuenta)
            .respond(QStringLiteral("w_seleccion_de_periodo_conciliacion"), periodo);
        // The cast gives null both when the opening was cancelled and when another class of window
        // came back, so callers assert on the result before they use it.
        return dynamic_cast<w_reconciliacion*>(abrir(QStringLiteral("w_reconciliacion")));
    }
    // The replies live only as long as the opening. A test can therefore create its own Answers
    // afterwards and count just the boxes its own action raised.
    static w_reconciliacion* abrir_en_enero()
    {
        Answers usuario;
        return abrir_en(usuario);
    }

    // Each row as "number|period|month", in the grid's order.
    static QStringList filas(const rt::DataWindow& dw)
    {
        QStringList l;
        for (int fila = 1; fila <= dw.row_count(); ++fila)
            l << dw.get_item_string(fila, QStringLiteral("numero")) + u'|' + dw.get_item(fila, k_periodo).to_string() + u'|' +
                     dw.get_item(fila, k_mes).to_string();
        return l;
    }
    static QStringList numeros(const rt::DataWindow& dw)
    {
        QStringList l;
        for (int fila = 1; fila <= dw.row_count(); ++fila)
            l << dw.get_item_string(fila, QStringLiteral("numero"));
        return l;
    }
    // Finds the row afresh by document number. Filters and sorts move rows, so a row number kept
    // from before either of them may point to another document.
    static int fila(const rt::DataWindow& dw, const char* numero)
    {
        return fila_de(dw, QStringLiteral("numero"), QString::fromLatin1(numero));
    }
    // Works out the colour for one given row with the grid's data as context. The definition alone
    // would not do, because the tests expect different colours for marked and unmarked rows of the
    // same column.
    static QString color_del_mes(const rt::DataWindow& dw, int fila)
    {
        return rt::DwProperties::value_at(dw.definition(), *dw.definition().object(k_mes), QStringLiteral("background.color"),
                                          *dw.data().context(), fila);
    }
    // Committed marks of a period, seen from another connection.
    std::int64_t marcas_en(const QString& periodo)
    {
        return contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_periodo_conciliacion = ?"), {periodo});
    }
};

} // namespace

// Follows the window through two retrievals, January on opening and March from the bar. It checks
// that title, rows, period drop-down and new marks all move to the period chosen last.
TEST_F(Reconciliacion, EachRetrievalAsksForAccountAndPeriodAndListsTheAccountsDocumentsOfThatMonth)
{
    // Declared outside the block so that the window outlives the Answers used for opening it.
    w_reconciliacion* w = nullptr;
    {
        Answers usuario;
        w = abrir_en(usuario);
        ASSERT_NE(w, nullptr);
        // Exactly two dialogs, the account chooser and the period chooser, and no message box
        // among them.
        ASSERT_EQ(usuario.shown().size(), 2);
        for (const auto& s : usuario.shown()) {
            EXPECT_EQ(s.kind, Answers::Shown::Kind::ResponseWindow);
            EXPECT_EQ(s.parm.string_or(), QString()) << "each chooser gets the empty text";
        }
    }
    rt::DataWindow& dw = *w->dw_1();
    EXPECT_EQ(w->title(), QStringLiteral("Marcando documentos Banco 1 como conciliados el periodo Enero 2024"));
    // The order is by date and not by number: 20 December, then 5, 10, 15, 25 and 31 January. C-7
    // therefore stands second, although it was inserted seventh.
    EXPECT_EQ(filas(dw), (QStringList{QStringLiteral("C-1||"), QStringLiteral("C-7||"), QStringLiteral("C-2||"),
                                      QStringLiteral("C-3|PC-202401|Enero 2024"), QStringLiteral("C-8||"), QStringLiteral("C-4||")}));
    EXPECT_EQ(dw.get_item_string(1, QStringLiteral("cuenta")), QStringLiteral("100-200"));
    EXPECT_EQ(dw.get_item_string(1, QStringLiteral("nombre")), QStringLiteral("Proveedora Uno"));
    EXPECT_EQ(dw.dddw_text(dw.definition().column_index(k_periodo), rt::Value(k_enero)), QStringLiteral("Enero 2024"));

    // The period list: the company's periods and one empty row after them.
    const rt::DataStore* lista = dw.get_child(k_periodo);
    ASSERT_NE(lista, nullptr);
    // The extra one is the empty row at the end of the list, whose null key is checked next.
    EXPECT_EQ(lista->row_count(), contar(QStringLiteral("SELECT COUNT(*) FROM periodos_conciliacion WHERE idf_empresa = ?"), {demo}) + 1);
    EXPECT_TRUE(lista->get_item(lista->row_count(), u"id_periodo_conciliacion").is_null());

    // The filter and sort buttons are on the bar.
    for (const char* boton : {"pb_filtrar", "pb_ordenar"}) {
        QWidget* b = User::control(*w, QString::fromLatin1(boton));
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isVisible() && b->isEnabled()) << boton;
    }

    // A mark made after another retrieval takes the new period; the period chosen there was
    // added by the chooser meanwhile, and the drop-down knows it.
    periodo(QStringLiteral("PC-202403"), 202403, QStringLiteral("Marzo 2024"));
    {
        Answers usuario;
        usuario.respond(QStringLiteral("w_seleccion_de_cuenta_bancaria"), k_cuenta)
            .respond(QStringLiteral("w_seleccion_de_periodo_conciliacion"), QStringLiteral("PC-202403"));
        // The window stays open and is only retrieved again, so this goes through the bar's button
        // and not through abrir_en.
        User::click(*w, QStringLiteral("pb_recuperar"));
    }
    EXPECT_EQ(w->title(), QStringLiteral("Marcando documentos Banco 1 como conciliados el periodo Marzo 2024"));
    // C-5 of 5 February now falls within the range and comes last by date. C-3 and C-6 belong to
    // other periods and drop out, which leaves six of the eight documents.
    EXPECT_EQ(numeros(dw), (QStringList{QStringLiteral("C-1"), QStringLiteral("C-7"), QStringLiteral("C-2"), QStringLiteral("C-8"),
                                        QStringLiteral("C-4"), QStringLiteral("C-5")}))
        << "those reconciled in January and February are left out";
    // The new mark must carry March. A window that still held the period from its opening would
    // write January here.
    User::double_click(dw, fila(dw, "C-5"), k_mes);
    EXPECT_EQ(filas(dw).last(), QStringLiteral("C-5|PC-202403|Marzo 2024"));
    EXPECT_EQ(dw.dddw_text(dw.definition().column_index(k_periodo), rt::Value(QStringLiteral("PC-202403"))),
              QStringLiteral("Marzo 2024"));
    // The mark on C-5 was made only to be looked at. Clearing the modified state keeps it from
    // being pending when the window goes away.
    dw.reset_update();
}

// The choosers as the user works them: the open company's accounts, its periods newest
// first, and a new period, the month after the newest, stored at once.
TEST_F(Reconciliacion, TheChoosersOfferTheCompanysAccountsAndPeriodsAndANewPeriodFollowsTheNewest)
{
    // The newest period is read from the table, not assumed to be February, because the company
    // may have periods besides those of the fixture.
    std::int32_t ultimo = 0;
    ASSERT_EQ(tr().select_into(QStringLiteral("SELECT MAX(numero) FROM periodos_conciliacion WHERE idf_empresa = ?"), {demo}, {ultimo}), 0);
    // The step to the next month goes through QDate so that the year rolls over: 202412 gives
    // January 2025, where adding one to the number would give 202413.
    const QDate siguiente = QDate(ultimo / 100, ultimo % 100, 1).addMonths(1);
    const QString nombre_siguiente = QStringLiteral("%1 %2").arg(QLocale(QLocale::Spanish).standaloneMonthName(siguiente.month()))
                                         .arg(siguiente.year());
    // Reads one column of a chooser's list from top to bottom. A chooser without the list gives no
    // texts, and the comparison then fails instead of the test crashing.
    auto textos = [](rt::Window& w, int columna) {
        QStringList l;
        auto* lista = w.widget()->findChild<QTableWidget*>(QStringLiteral("dw_lista"));
        for (int f = 0; lista && f < lista->rowCount(); ++f)
            l << lista->item(f, columna)->text();
        return l;
    };
    // Selects the row that shows the given text and accepts. If no row matches, the current row
    // stays selected and the checks after the opening show the wrong account.
    auto elegir = [](rt::Window& w, const QString& texto, int columna) {
        auto* lista = w.widget()->findChild<QTableWidget*>(QStringLiteral("dw_lista"));
        for (int f = 0; f < lista->rowCount(); ++f)
            if (lista->item(f, columna)->text() == texto)
                lista->setCurrentCell(f, columna);
        User::click(w, QStringLiteral("cb_aceptar"));
    };
    QStringList cuentas, periodos_antes, periodos_despues;
    w_reconciliacion* w = nullptr;
    {
        Answers usuario;
        // The function runs while the chooser is open and abrir has not yet returned. What it
        // reads is kept in the lists declared outside and compared once the window exists.
        usuario.drive(QStringLiteral("w_seleccion_de_cuenta_bancaria"), [&](rt::Window& c) {
            cuentas = textos(c, 0);
            elegir(c, QStringLiteral("100-200"), 0);
        });
        // The list is read before and after the new period is made. Accept is then pressed without
        // selecting a row, so the test also requires the new period to be the current one.
        usuario.drive(QStringLiteral("w_seleccion_de_periodo_conciliacion"), [&](rt::Window& c) {
            periodos_antes = textos(c, 0);
            User::click(c, QStringLiteral("cb_nuevo"));
            periodos_despues = textos(c, 0);
            User::click(c, QStringLiteral("cb_aceptar"));
        });
        w = dynamic_cast<w_reconciliacion*>(abrir(QStringLiteral("w_reconciliacion")));
    }
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(cuentas, (QStringList{QStringLiteral("012-345678-9"), QStringLiteral("100-200"), QStringLiteral("3-445-01234-5")})) << "not the other company's";
    ASSERT_FALSE(periodos_antes.isEmpty());
    // The count is taken after the chooser has stored the new period, hence one less for the list
    // as it stood before.
    EXPECT_EQ(periodos_antes.size(), contar(QStringLiteral("SELECT COUNT(*) FROM periodos_conciliacion WHERE idf_empresa = ?"), {demo}) - 1);
    // The Spanish locale gives month names in lower case, so "marzo 2024" is turned into "Marzo
    // 2024" before the comparison.
    EXPECT_EQ(periodos_despues.value(0), nombre_siguiente.left(1).toUpper() + nombre_siguiente.mid(1)) << "newest first";
    EXPECT_EQ(periodos_despues.mid(1), periodos_antes);
    // The year times 100 plus the month rebuilds the period number, as 2024 and 3 give 202403.
    // Nothing has been saved in the window by now, so a row found here was stored by the chooser.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM periodos_conciliacion WHERE idf_empresa = ? AND numero = ?"),
                     {demo, siguiente.year() * 100 + siguiente.month()}),
              1)
        << "committed on its own";
    EXPECT_TRUE(w->title().endsWith(periodos_despues.value(0))) << w->title().toStdString();
    // Eight documents less C-3 and C-6, which are already reconciled in January and February.
    EXPECT_EQ(w->dw_1()->row_count(), 6) << "every document dated before that month, but those reconciled in another period";
}

// Whatever stops the opening, no window may remain and no message may appear. The three cases stop
// it at the second dialog, at the first and before either.
TEST_F(Reconciliacion, ACancelledChoiceOrNoCompanyClosesTheWindow)
{
    const struct {
        const char* caso;
        bool empresa;
        // An empty text and a null pointer mean different things here: the first is a chooser that
        // opened and was cancelled, the second a chooser for which no reply is queued.
        const char* cuenta;   // the account chooser's answer, nullptr when it is not to open
        const char* periodo;  // the period chooser's answer, nullptr when it is not to open
    } casos[] = {
        {"account cancelled: no period chooser", true, "", nullptr},
        {"period cancelled", true, "CB-BANCO1", ""},
        {"no company: no chooser at all", false, nullptr, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The open company is a global that the window reads, so every case sets it before
        // opening, the empty one included.
        qz::gs_empresa = c.empresa ? demo : QString();
        Answers usuario;
        if (c.cuenta)
            usuario.respond(QStringLiteral("w_seleccion_de_cuenta_bancaria"), QString::fromLatin1(c.cuenta));
        if (c.periodo)
            usuario.respond(QStringLiteral("w_seleccion_de_periodo_conciliacion"), QString::fromLatin1(c.periodo));
        EXPECT_EQ(abrir(QStringLiteral("w_reconciliacion")), nullptr);
        // Posted work is run first, so that a window still on its way to closing is gone before it
        // is looked up by name.
        rt::Application::process_posted();
        EXPECT_EQ(rt::Window::find_open(QStringLiteral("w_reconciliacion")), nullptr);
        EXPECT_TRUE(usuario.boxes().isEmpty());
    }
}

// Runs each gesture on a fresh January window and compares the one row it aims at, the box it
// raises and the rows it must leave alone.
TEST_F(Reconciliacion, MarksChangeOnlyByDoubleClickKeypadKeyAndTheRemoveButton)
{
    using Accion = std::function<void(w_reconciliacion&, rt::DataWindow&, int)>;
    const Accion doble_clic_mes = [](w_reconciliacion&, rt::DataWindow& dw, int f) { User::double_click(dw, f, k_mes); };
    // The month is made the current column first. The case thus shows that the column under the
    // double-click decides, and not the column that was current before it.
    const Accion doble_clic_numero = [](w_reconciliacion&, rt::DataWindow& dw, int f) {
        User::click(dw, f, k_mes);
        User::double_click(dw, f, QStringLiteral("numero"));
    };
    // Row 0 is the header. With the month current on a real row, a window that looked only at the
    // current cell would mark that row by mistake.
    const Accion doble_clic_encabezado = [](w_reconciliacion&, rt::DataWindow& dw, int f) {
        User::click(dw, f, k_mes);
        User::double_click(dw, 0, QStringLiteral("mes_nombre_t"));
    };
    // The key acts on the current cell, so the click that puts the focus on the month has to come
    // before it.
    const Accion asterisco_del_teclado = [](w_reconciliacion&, rt::DataWindow& dw, int f) {
        User::click(dw, f, k_mes);
        User::key(dw, Qt::Key_Asterisk, Qt::KeypadModifier);
    };
    // The key code is the same as in the action above and only the modifier differs, so the window
    // has to look at the modifier to tell the two asterisks apart.
    const Accion asterisco_de_letras = [](w_reconciliacion&, rt::DataWindow& dw, int f) {
        User::click(dw, f, k_mes);
        User::key(dw, Qt::Key_Asterisk, Qt::ShiftModifier);
    };
    const Accion asterisco_en_numero = [](w_reconciliacion&, rt::DataWindow& dw, int f) {
        User::click(dw, f, QStringLiteral("numero"));
        User::key(dw, Qt::Key_Asterisk, Qt::KeypadModifier);
    };
    const Accion quitar = [](w_reconciliacion&, rt::DataWindow& dw, int f) { User::click(dw, f, QStringLiteral("b_quitar")); };
    // Tries the bar's insert and delete and then F4 in the grid. Posted work is run at the end, so
    // that a change made late would still be caught.
    const Accion insertar_y_eliminar = [](w_reconciliacion& w, rt::DataWindow& dw, int f) {
        User::click(dw, f, k_mes);
        User::click(w, QStringLiteral("pb_insertar"));
        User::click(w, QStringLiteral("pb_eliminar"));
        User::key(dw, Qt::Key_F4);
        rt::Application::process_posted();
    };
    const QString marcada = QStringLiteral("PC-202401|Enero 2024");
    const struct {
        const char* caso;
        const char* numero;
        // A pointer to one of the actions above and not a copy. std::function objects cannot be
        // compared with each other, but their addresses can, and the loop uses that to recognise
        // the remove cases.
        const Accion* accion;
        int respuesta;          // to the box, 0 when none is expected
        const QString* caja;    // the box's text
        // A lone bar stands for an unmarked row, both columns being empty.
        QString despues;        // "period|month" of the row afterwards
    } casos[] = {
        {"double-click marks", "C-2", &doble_clic_mes, 0, nullptr, marcada},
        {"double-click unmarks at once", "C-3", &doble_clic_mes, 0, nullptr, QStringLiteral("|")},
        {"double-click in another column", "C-2", &doble_clic_numero, 0, nullptr, QStringLiteral("|")},
        {"double-click outside the rows", "C-2", &doble_clic_encabezado, 0, nullptr, QStringLiteral("|")},
        {"keypad key marks", "C-2", &asterisco_del_teclado, 0, nullptr, marcada},
        {"keypad key on a marked row warns", "C-3", &asterisco_del_teclado, 1, &k_alerta_teclado, marcada},
        {"the letters' asterisk is not the keypad key", "C-2", &asterisco_de_letras, 0, nullptr, QStringLiteral("|")},
        {"keypad key in another column", "C-2", &asterisco_en_numero, 0, nullptr, QStringLiteral("|")},
        {"remove, Yes", "C-3", &quitar, 1, &k_pregunta_quitar, QStringLiteral("|")},
        {"remove, No", "C-3", &quitar, 2, &k_pregunta_quitar, marcada},
        {"remove on an unmarked row asks all the same", "C-2", &quitar, 1, &k_pregunta_quitar, QStringLiteral("|")},
        {"insert and delete do nothing", "C-3", &insertar_y_eliminar, 0, nullptr, marcada},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // No case saves, so each new window reads the fixture's marks again: C-2 without one and
        // C-3 in January.
        w_reconciliacion* w = abrir_en_enero();
        ASSERT_NE(w, nullptr);
        rt::DataWindow& dw = *w->dw_1();
        const int f = fila(dw, c.numero);
        ASSERT_GT(f, 0);
        {
            Answers usuario;
            // A reply is queued only where a box is expected, and it has to be there before the
            // action runs, since the box is answered while the action is still going on.
            if (c.respuesta)
                usuario.box(*c.caja, c.respuesta);
            (*c.accion)(*w, dw, f);
            if (c.respuesta) {
                ASSERT_EQ(usuario.boxes().size(), 1);
                const auto caja = usuario.boxes()[0]; // a copy: boxes() gives a new list
                EXPECT_EQ(caja.title, QStringLiteral("Alerta"));
                // The addresses are compared, not the texts. Only the remove question has two
                // buttons and a default to check; the keypad warning is a plain notice.
                if (c.caja == &k_pregunta_quitar) {
                    EXPECT_EQ(caja.icon, rt::Icon::Question);
                    EXPECT_EQ(caja.buttons, rt::Buttons::YesNo);
                    // The second button is No, so pressing Enter without reading leaves the mark
                    // in place.
                    EXPECT_EQ(caja.default_button, 2);
                }
            }
        }
        rt::Application::process_posted();
        // Six rows as retrieved, which also catches a row added or removed by the insert and
        // delete buttons.
        EXPECT_EQ(dw.row_count(), 6);
        EXPECT_EQ(dw.get_item(f, k_periodo).to_string() + u'|' + dw.get_item(f, k_mes).to_string(), c.despues);
        if (c.accion == &quitar && c.respuesta == 1) {
            EXPECT_EQ(dw.get_column_name(), k_mes) << "the month is the current column again";
        }
        // The four documents that no case aims at and that start without a mark. One of them
        // marked would mean the gesture reached the wrong row.
        for (const char* otro : {"C-1", "C-7", "C-8", "C-4"})
            EXPECT_TRUE(dw.get_item(fila(dw, otro), k_periodo).is_null()) << otro;
        // Without this the close would ask whether to save the pending mark, and no reply is
        // queued for that question.
        dw.reset_update();
        w->close();
        rt::Application::process_posted();
    }
}

// Works with marks that are only in the grid: nothing is saved, yet the colour and the filters
// must already follow them.
TEST_F(Reconciliacion, FiltersSortAndTheMonthsColourFollowTheMarks)
{
    w_reconciliacion* w = abrir_en_enero();
    ASSERT_NE(w, nullptr);
    rt::DataWindow& dw = *w->dw_1();
    // An unmarked month cell has a colour of its own, and a marked one takes the grid's background
    // from the global. Both are compared as text, the form in which the property is returned.
    const QString propio = QStringLiteral("12648447");
    const QString de_la_grilla = QString::number(qz::gl_color_fondo);
    EXPECT_EQ(color_del_mes(dw, fila(dw, "C-2")), propio);
    EXPECT_EQ(color_del_mes(dw, fila(dw, "C-3")), de_la_grilla);
    User::double_click(dw, fila(dw, "C-2"), k_mes);
    EXPECT_EQ(color_del_mes(dw, fila(dw, "C-2")), de_la_grilla) << "the colour follows the mark";

    // C-2 was marked just above, so it is expected among the marked rows next to C-3, although the
    // table still holds NULL for it. The rows keep their date order under each filter.
    const struct {
        const char* radio;
        QStringList vistos;
    } casos[] = {
        {"rb_sinmarcar", {QStringLiteral("C-1"), QStringLiteral("C-7"), QStringLiteral("C-8"), QStringLiteral("C-4")}},
        {"rb_marcados", {QStringLiteral("C-2"), QStringLiteral("C-3")}},
        {"rb_todos", {QStringLiteral("C-1"), QStringLiteral("C-7"), QStringLiteral("C-2"), QStringLiteral("C-3"), QStringLiteral("C-8"),
                      QStringLiteral("C-4")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.radio);
        User::click(*w, QString::fromLatin1(c.radio));
        EXPECT_EQ(numeros(dw), c.vistos);
    }
    // A row marked while only unmarked rows show stays until a filter is chosen again.
    User::click(*w, QStringLiteral("rb_sinmarcar"));
    // C-8 no longer meets the filter but stays in view, so four rows remain. Only choosing the
    // same filter again takes it out and leaves three.
    User::double_click(dw, fila(dw, "C-8"), k_mes);
    EXPECT_EQ(numeros(dw).size(), 4);
    User::click(*w, QStringLiteral("rb_sinmarcar"));
    EXPECT_EQ(numeros(dw), (QStringList{QStringLiteral("C-1"), QStringLiteral("C-7"), QStringLiteral("C-4")}));

    // The bar's sort asks for the columns in the grid's own dialog, and the filter stays.
    {
        Answers usuario;
        // D stands for descending, so the three rows still shown turn from C-1, C-7, C-4 into C-7,
        // C-4, C-1.
        usuario.sort(QStringLiteral("numero D"));
        User::click(*w, QStringLiteral("pb_ordenar"));
        ASSERT_EQ(usuario.shown().size(), 1);
        EXPECT_EQ(usuario.shown()[0].kind, Answers::Shown::Kind::Sort);
    }
    EXPECT_EQ(numeros(dw), (QStringList{QStringLiteral("C-7"), QStringLiteral("C-4"), QStringLiteral("C-1")}));
    User::click(*w, QStringLiteral("rb_todos"));
    // The rows that come back are placed by number too, not by date as they were retrieved, which
    // shows that the sort outlives the change of filter.
    EXPECT_EQ(numeros(dw), (QStringList{QStringLiteral("C-8"), QStringLiteral("C-7"), QStringLiteral("C-4"), QStringLiteral("C-3"),
                                        QStringLiteral("C-2"), QStringLiteral("C-1")}))
        << "a filter sorts by the criteria in force";
    dw.reset_update();
}

// Marks five documents, lets another user interfere and saves. Either all five reach the table or
// none does, and after a failure the marks must still be pending so that the user can try again.
TEST_F(Reconciliacion, FiveMarksAreSavedAllOrNothing)
{
    // What another user does between the retrieval and the save; "" for nothing. It returns
    // the connection it holds open, when it holds one.
    using Otro = std::function<std::unique_ptr<rt::Transaction>()>;
    const struct {
        const char* caso;
        const char* periodo;
        Otro otro;
        const char* error;  // a piece of the database's text, nullptr when the save works
    } casos[] = {
        {"nobody else", "PC-202401", {}, nullptr},
        {"another user reconciled one of them meanwhile", "PC-202401",
         [this] {
             // The grid read C-8 with no period, and the table now holds February for it. The save
             // has to notice the difference and not write over the other user's mark.
             ejecutar(QStringLiteral("UPDATE documentos_contables SET idf_periodo_conciliacion = ? WHERE id_documento_contable = 'D-C-8'"),
                        {k_febrero});
             return std::unique_ptr<rt::Transaction>();
         },
         "La fila cambió"},
        {"the period was deleted meanwhile", "PC-202403",
         [this] {
             // March has no documents yet, so it can be deleted although the window is open on it.
             // The five updates then point to a period that is gone.
             ejecutar(QStringLiteral("DELETE FROM periodos_conciliacion WHERE id_periodo_conciliacion = 'PC-202403'"));
             return std::unique_ptr<rt::Transaction>();
         },
         "se refiere a un dato que no existe"},
        {"another user holds one of the rows", "PC-202401",
         [this] {
             // The change is left uncommitted, so the row stays locked for as long as this
             // connection lives. That is why the connection is handed back to the loop and not
             // dropped here.
             auto ocupada = conexion.database().connect();
             // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value
             // and cannot be used in a function that returns one.
             EXPECT_EQ(ocupada->execute(QStringLiteral("UPDATE documentos_contables SET descripcion = 'En revisión' "
                                                    "WHERE id_documento_contable = 'D-C-2'")),
                       0);
             return ocupada;
         },
         "Otro usuario está modificando"},
    };
    periodo(QStringLiteral("PC-202403"), 202403, QStringLiteral("Marzo 2024"));
    // A held row answers after a second, not after the program's ten.
    tr().lock_timeout = 1;
    // Ends the transaction in progress. Firebird fixes the lock wait when a transaction starts, so
    // one already open would go on with the longer wait.
    ASSERT_EQ(tr().commit(), 0);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString periodo = QString::fromLatin1(c.periodo);
        w_reconciliacion* w = nullptr;
        {
            Answers usuario;
            w = abrir_en(usuario, periodo);
        }
        ASSERT_NE(w, nullptr);
        rt::DataWindow& dw = *w->dw_1();
        // These are the unmarked documents of January. C-3 is left out because a double-click
        // would unmark it, and C-5, which the March list also shows, is not touched.
        for (const char* numero : {"C-1", "C-7", "C-2", "C-8", "C-4"})
            User::double_click(dw, fila(dw, numero), k_mes);
        ASSERT_EQ(dw.modified_count(), 5);
        // Taken before the other user acts: 1 for January, from C-3, and 0 for March. A save that
        // works in January therefore ends at 6.
        const std::int64_t antes = marcas_en(periodo);
        std::unique_ptr<rt::Transaction> ocupada = c.otro ? c.otro() : nullptr;
        {
            Answers usuario;
            // The number alone accepts the first button of whatever box comes up. The title and
            // the text are checked afterwards.
            if (c.error)
                usuario.box(1);
            User::click(*w, QStringLiteral("pb_salvar"));
            if (c.error) {
                ASSERT_EQ(usuario.boxes().size(), 1);
                EXPECT_EQ(usuario.boxes()[0].title, QStringLiteral("Error al guardar"));
                EXPECT_TRUE(usuario.boxes()[0].text.startsWith(QStringLiteral("No se guardó ningún cambio.")));
                EXPECT_TRUE(usuario.boxes()[0].text.contains(QString::fromUtf8(c.error), Qt::CaseInsensitive))
                    << usuario.boxes()[0].text.toStdString();
            }
        }
        // Gives up the lock and the other user's change with it, so the row is again as the grid
        // read it.
        if (ocupada)
            ocupada->rollback();
        if (c.error) {
            EXPECT_EQ(marcas_en(periodo), antes) << "a second connection sees none of the five";
            EXPECT_EQ(dw.modified_count(), 5) << "the marks stay pending";
            // The save answers its result; once the other user lets go of the row, the
            // pending marks go in.
            const bool soltada = ocupada != nullptr;
            Answers usuario;
            if (!soltada)
                usuario.box(1);
            // The event is called directly to see its result, 1 for saved and -1 for failed. Only
            // the lock has gone away by now. The changed row and the deleted period still stop the
            // save, so those two cases need a reply for a second error box.
            EXPECT_EQ(dw.trigger_event(QStringLiteral("ue_salvar")).int_or(0), soltada ? 1 : -1);
            EXPECT_EQ(marcas_en(periodo), antes + (soltada ? 5 : 0));
        } else {
            EXPECT_EQ(marcas_en(periodo), antes + 5);
            EXPECT_EQ(dw.modified_count(), 0);
        }
        dw.reset_update();
        w->close();
        rt::Application::process_posted();
        // The fixture's marks again for the next case.
        ejecutar(QStringLiteral("UPDATE documentos_contables SET idf_periodo_conciliacion = NULL "
                                "WHERE id_documento_contable STARTING WITH 'D-C-' AND id_documento_contable NOT IN ('D-C-3', 'D-C-6')"));
    }
}

// Retrieving with a mark pending must ask first. The reply decides whether the mark is saved,
// dropped or kept, and whether the choosers open at all.
TEST_F(Reconciliacion, PendingMarksAreSavedDiscardedOrKeptBeforeANewRetrieval)
{
    const struct {
        const char* caso;
        int respuesta;        // to the question: 1 Sí, 2 No, 3 Cancelar
        bool falla;           // another user changed the marked row meanwhile
        bool elige;           // the choosers open
        // C-3 already counts as one in January, so 2 means that the mark on C-2 was saved and 1
        // that it was not.
        std::int64_t grabadas; // January's committed marks afterwards
        int pendientes;       // rows modified in the grid afterwards
    } casos[] = {
        {"Sí saves, then asks for the choices", 1, false, true, 2, 0},
        {"Sí with a failed save stops there", 1, true, false, 1, 1},
        {"No discards", 2, false, true, 1, 0},
        {"Cancelar keeps the list", 3, false, false, 1, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        w_reconciliacion* w = abrir_en_enero();
        ASSERT_NE(w, nullptr);
        rt::DataWindow& dw = *w->dw_1();
        User::double_click(dw, fila(dw, "C-2"), k_mes);
        // The table now holds February for C-2 while the grid still has January pending over an
        // empty value, so the save that Yes starts is bound to fail.
        if (c.falla)
            ejecutar(QStringLiteral("UPDATE documentos_contables SET idf_periodo_conciliacion = ? WHERE id_documento_contable = 'D-C-2'"),
                     {k_febrero});
        {
            Answers usuario;
            usuario.box(k_marcas_pendientes, c.respuesta);
            // The second box is the save's error, which comes after the question.
            if (c.falla)
                usuario.box(1);
            // Replies for the choosers are queued only where the retrieval goes on. After a failed
            // save or Cancel they must not open.
            if (c.elige)
                usuario.respond(QStringLiteral("w_seleccion_de_cuenta_bancaria"), k_cuenta)
                    .respond(QStringLiteral("w_seleccion_de_periodo_conciliacion"), k_enero);
            User::click(*w, QStringLiteral("pb_recuperar"));
            ASSERT_GE(usuario.boxes().size(), 1);
            EXPECT_EQ(usuario.boxes()[0].buttons, rt::Buttons::YesNoCancel);
            // The third button is Cancel, the choice that neither saves nor loses anything.
            EXPECT_EQ(usuario.boxes()[0].default_button, 3);
        }
        EXPECT_EQ(marcas_en(k_enero), c.grabadas);
        EXPECT_EQ(dw.modified_count(), c.pendientes);
        // Only No leaves C-2 empty, as the list is read again without the mark. After a good save
        // it returns with January, and in the two cases that stop the grid keeps its pending
        // January.
        EXPECT_EQ(dw.get_item(fila(dw, "C-2"), k_periodo).is_null(), c.respuesta == 2) << "what the grid shows";
        // Closing with marks pending asks as every catalogue does.
        if (c.pendientes) {
            Answers usuario;
            // The second button declines to save, and the window must still close.
            usuario.box(QStringLiteral("¿Desea guardar los cambios antes de cerrar?"), 2);
            EXPECT_TRUE(w->close());
        } else {
            EXPECT_TRUE(w->close());
        }
        rt::Application::process_posted();
        // Takes off the saved January mark, or the February mark of the failing case, so that the
        // next case can mark C-2 again.
        ejecutar(QStringLiteral("UPDATE documentos_contables SET idf_periodo_conciliacion = NULL WHERE id_documento_contable = 'D-C-2'"));
    }
}

// Goes straight to the database without the window, since these rules must hold for whatever
// program writes to the tables.
TEST_F(Reconciliacion, AMarkNamesAPeriodOfTheDocumentsOwnCompanyAndKeepsItsPeriod)
{
    // The same month number as January of the demo company. It is accepted here and refused
    // further down, so the month is unique within a company and not over the whole table.
    periodo(QStringLiteral("PC-OTRA"), 202401, QStringLiteral("Enero 2024"), otra);
    EXPECT_EQ(tr().execute(QStringLiteral("UPDATE documentos_contables SET idf_periodo_conciliacion = 'PC-OTRA' "
                                          "WHERE id_documento_contable = 'D-C-2'")),
              -1)
        << "another company's period";
    EXPECT_TRUE(tr().sql_err_text().contains(QStringLiteral("FOREIGN KEY"))) << tr().sql_err_text().toStdString();
    // C-3 still refers to January, and that is enough to keep the period from being deleted.
    EXPECT_EQ(tr().execute(QStringLiteral("DELETE FROM periodos_conciliacion WHERE id_periodo_conciliacion = ?"), {k_enero}), -1)
        << "a period with reconciled documents";
    EXPECT_EQ(tr().execute(QStringLiteral("INSERT INTO periodos_conciliacion (id_periodo_conciliacion, idf_empresa, numero, "
                                          "mes_nombre, fecha_inicio, fecha_final) VALUES ('PC-X', ?, 202401, 'Otra vez', "
                                          "DATE '2024-01-01', DATE '2024-01-31')"),
                           {demo}),
              -1)
        << "one period a month";
    // Ends the transaction in which the three refused statements ran.
    tr().rollback();
}

// The seeding of the 18 standard account types, on the database's own list.
class SiembraDeTipos : public CatalogosDeEmpresa {
protected:
    void SetUp() override
    {
        CatalogosDeEmpresa::SetUp();
        // Accounts point to their types; without that, types can be taken away.
        ejecutar(QStringLiteral("UPDATE cuentas_contables SET idf_tipo_de_cuenta = NULL"));
        // Both tables refer to the types and both have to let go, otherwise the deletes and the
        // changed codes in the cases would be refused.
        ejecutar(QStringLiteral("UPDATE cuentas_puc SET idf_tipo_de_cuenta = NULL"));
    }
    // Reads the table through a connection of its own, so it sees committed rows only. The order
    // by code lets the result be compared directly with the standard list.
    QStringList tipos()
    {
        QStringList l;
        auto otra_conexion = conexion.database().connect();
        rt::Statement s(*otra_conexion, QStringLiteral("SELECT id_tipo_de_cuenta, nombre, clasificacion FROM tipos_de_cuenta "
                                                       "ORDER BY id_tipo_de_cuenta"));
        s.open();
        QList<rt::Value> fila;
        // fetch returns 0 as long as it delivers a row; another value ends the loop.
        while (s.fetch(fila) == 0)
            l << fila[0].to_string() + u'|' + fila[1].to_string() + u'|' + fila[2].to_string();
        return l;
    }
};

// Each case alters the table, retrieves the list, seeds it, and then compares both the list in
// memory and the committed table with the 18 standard types.
TEST_F(SiembraDeTipos, TheEighteenTypesAreAddedWhereMissingAndAFailedOneIsSkipped)
{
    QStringList estandar;
    for (const qz::TipoDeCuenta& t : w_reconciliacion::tipos_de_cuenta())
        estandar << QString::fromUtf8(t.codigo) + u'|' + QString::fromUtf8(t.nombre) + u'|' + QString::number(t.clasificacion);
    ASSERT_EQ(estandar.size(), 18);
    ASSERT_EQ(tipos(), estandar) << "the database holds the same 18";

    // Codes are compared as text, so "9" does not count as "0009" and a nineteenth row is added.
    // The 10000 filler codes sort between 0017 and 0018, which puts 0018 at place 10018 in code
    // order; a search that stopped at row 9999 would add it a second time.
    const struct {
        const char* caso;
        QStringList antes;           // statements run before the list is retrieved
        QStringList otro_usuario;    // committed by another user after the retrieval
        QStringList agregados;       // codes at the end of the list afterwards, in order
        QStringList despues;         // rows of the table that differ from the standard, after COMMIT
        int total;                   // rows of the table then
    } casos[] = {
        {"all 18 present", {}, {}, {}, {}, 18},
        {"some missing",
         {QStringLiteral("DELETE FROM tipos_de_cuenta WHERE id_tipo_de_cuenta IN ('0002', '0011', '0018')")}, {},
         {QStringLiteral("0002"), QStringLiteral("0011"), QStringLiteral("0018")}, {}, 18},
        {"\"9\" beside \"0009\"",
         {QStringLiteral("UPDATE tipos_de_cuenta SET id_tipo_de_cuenta = '9' WHERE id_tipo_de_cuenta = '0009'")}, {},
         {QStringLiteral("0009")}, {QStringLiteral("9|Gastos|6")}, 19},
        {"another name kept",
         {QStringLiteral("UPDATE tipos_de_cuenta SET nombre = 'Caja y bancos', clasificacion = 2 WHERE id_tipo_de_cuenta = '0004'")},
         {}, {}, {QStringLiteral("0004|Caja y bancos|2")}, 18},
        {"a code past row 9999",
         {QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 10000) DO BEGIN "
                         "INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, clasificacion) "
                         "VALUES ('0017-' || LPAD(CAST(:i AS VARCHAR(5)), 5, '0'), 'Relleno', 1); i = i + 1; END END")},
         {}, {}, {}, 10018},
        {"a failing update goes on with the next type",
         {QStringLiteral("DELETE FROM tipos_de_cuenta WHERE id_tipo_de_cuenta IN ('0002', '0011', '0018')")},
         {QStringLiteral("INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, clasificacion) VALUES ('0011', 'Ventas', 4)")},
         {QStringLiteral("0002"), QStringLiteral("0018")}, {QStringLiteral("0011|Ventas|4")}, 18},
    };
    // Only its seeding functions are called, so the window is never opened and no chooser comes
    // up.
    w_reconciliacion ventana;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        for (const QString& sql : c.antes)
            ejecutar(sql);
        rt::DataStore lista;
        ASSERT_EQ(lista.set_dataobject(QStringLiteral("d_lista_tipos_de_cuenta")), 1);
        lista.set_trans_object(&tr());
        const int leidas = lista.retrieve();
        ASSERT_GT(leidas, 0);
        // Commits after the list was read, so the list still lacks 0011 and the seeding tries to
        // add it. That insert meets the other user's row and fails, while 0002 and 0018 must still
        // go in.
        for (const QString& sql : c.otro_usuario) {
            auto otra_conexion = conexion.database().connect();
            ASSERT_EQ(otra_conexion->execute(sql), 0);
            ASSERT_EQ(otra_conexion->commit(), 0);
        }
        EXPECT_EQ(ventana.of_crear_tipos_de_cuenta(lista), 1) << "whatever happened";
        QStringList al_final;
        // New types are appended after the rows that were retrieved, so everything past that count
        // was added by the seeding.
        for (int fila = leidas + 1; fila <= lista.row_count(); ++fila)
            al_final << lista.get_item_string(fila, u"id_tipo_de_cuenta");
        EXPECT_EQ(al_final, c.agregados);
        EXPECT_EQ(lista.modified_count(), 0) << "each stored by its own update, the failed one left out";
        // The seeding leaves its rows uncommitted. tipos reads over another connection and would
        // not see them before this.
        ASSERT_EQ(tr().commit(), 0);
        QStringList distintos;
        const QStringList guardados = tipos();
        EXPECT_EQ(guardados.size(), c.total);
        // The filler codes contain a dash and are passed over here; the total above already
        // accounts for them.
        for (const QString& t : guardados)
            if (!estandar.contains(t) && !t.contains(u'-'))
                distintos << t;
        EXPECT_EQ(distintos, c.despues);
        // Back to the 18 for the next case.
        ejecutar(QStringLiteral("DELETE FROM tipos_de_cuenta"));
        for (const qz::TipoDeCuenta& t : w_reconciliacion::tipos_de_cuenta())
            ejecutar(QStringLiteral("INSERT INTO tipos_de_cuenta (id_tipo_de_cuenta, nombre, clasificacion) VALUES (?, ?, ?)"),
                     {QString::fromUtf8(t.codigo), QString::fromUtf8(t.nombre), t.clasificacion});
    }

    // One type alone: added when missing, left alone when present.
    ejecutar(QStringLiteral("DELETE FROM tipos_de_cuenta WHERE id_tipo_de_cuenta = '0018'"));
    rt::DataStore lista;
    lista.set_dataobject(QStringLiteral("d_lista_tipos_de_cuenta"));
    lista.set_trans_object(&tr());
    ASSERT_EQ(lista.retrieve(), 17);
    EXPECT_EQ(ventana.of_asegurar_tipo_de_cuenta(lista, QStringLiteral("0018"), QStringLiteral("Patrimonio"), 3), 1);
    // The name differs from the standard one on purpose. The code exists, so the call answers 1
    // and adds no row, and the count below stays at 18.
    EXPECT_EQ(ventana.of_asegurar_tipo_de_cuenta(lista, QStringLiteral("0004"), QStringLiteral("Otra caja"), 1), 1);
    EXPECT_EQ(lista.row_count(), 18);
    // Takes back the 0018 just added. The deletion before it was already committed, so 17 rows
    // remain; a commit inside the seeding would leave 18.
    tr().rollback();
    EXPECT_EQ(tipos().size(), 17) << "nothing committed by the seeding";
}
