/*
 * Checks the report parameter window as a dialog: its columns and labels, which fields are open,
 * its title, the keyboard, and how it closes. Each test passes a parameter set to abrir with a
 * callback that works on the open window. Accepting reads the form into that set and answers it;
 * cancelling answers null and leaves the set unread. Most properties are read with describe, which
 * answers text, so numbers and flags are compared as strings.
 */
#include "FormularioDeParametros.h"

#include "app/globals.h"
#include "core/Application.h"
#include "dw/view/DataWindow.h"
#include "reportparams/u_dw_parametros_de_reportes.h"
#include "reportparams/wp_basica.h"
#include "services/n_parametros_de_reportes.h"
#include "sheets/u_boton_imagen.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <QAccessible>
#include <QStringList>
#include <QWidget>

using rt::testing::Answers;
using rt::testing::User;

namespace {

// The first test compares the length of this list with the form's column count, so a column added
// to the form has to be added here too. Other tests walk the list to see which columns are locked,
// and a name left out would escape them.
const QStringList k_columnas = {"ano", "sucursal", "grupo1", "periodo_inicio", "periodo_final", "categoria",
                                "documento", "documento_contable", "cuentabancaria", "moneda", "libro", "nivel",
                                "grupo_de_empresas", "titulo", "usuario", "empresa", "cuenta_inicial", "cuenta_final",
                                "nit", "fecha_inicio", "fecha_final", "archivo", "cxx"};

void aceptar(wp_basica& w) { User::click(w.pb_aceptar()); }

// Answers "1" for a locked column and "0" for one the user can change.
QString protegida(wp_basica& w, const QString& columna) { return w.dw_1()->describe(columna + QStringLiteral(".protect")); }

} // namespace

TEST_F(FormularioDeParametros, TheFormHoldsEveryColumnWithItsLabelAndTheFourButtons)
{
    Answers usuario;
    n_parametros_de_reportes p;
    // Gathers what is missing instead of stopping at the first gap, so one failure names
    // everything that is absent.
    QStringList faltan;
    abrir(p, usuario, [&](wp_basica& w) {
        EXPECT_EQ(w.dw_1()->describe(QStringLiteral("datawindow.column.count")), QString::number(k_columnas.size()));
        for (const QString& c : k_columnas) {
            // describe answers "!" for something the form doesn't have. The label of a column is
            // named t_ followed by the column's name, so titulo goes with t_titulo.
            if (w.dw_1()->describe(c + QStringLiteral(".coltype")) == u"!" ||
                w.dw_1()->describe(QStringLiteral("t_") + c + QStringLiteral(".text")) == u"!")
                faltan += c;
        }
        for (const char* b : {"b_periodo_inicio", "b_periodo_final", "b_fecha_inicio", "b_fecha_final"})
            if (w.dw_1()->describe(QString::fromLatin1(b) + QStringLiteral(".type")) != u"button")
                faltan += QString::fromLatin1(b);
        const QStringList listas = {"ano", "sucursal", "grupo1", "periodo_inicio", "periodo_final", "categoria",
                                    "documento", "cuentabancaria", "moneda", "libro", "grupo_de_empresas", "usuario"};
        for (const QString& c : listas)
            if (!w.dw_1()->get_child(c))
                faltan += c + QStringLiteral(" (lista)");
        EXPECT_EQ(w.dw_1()->describe(QStringLiteral("fecha_inicio.coltype")), QStringLiteral("date"));
        EXPECT_EQ(w.dw_1()->describe(QStringLiteral("nivel.coltype")), QStringLiteral("long"));
        // Only the first four letters count, as the type of a text column also carries its length.
        EXPECT_EQ(w.dw_1()->describe(QStringLiteral("titulo.coltype")).left(4), QStringLiteral("char"));
        User::click(w.pb_cancelar());
    });
    EXPECT_EQ(faltan, QStringList());
}

// With no parameter added there is nothing to ask. The form still opens with its one row, and
// accepting it is not the same as cancelling.
TEST_F(FormularioDeParametros, ASetThatListsNothingLocksEveryColumnAndAcceptStillAnswersTheSet)
{
    Answers usuario;
    n_parametros_de_reportes p;
    p.of_set_titulo(QStringLiteral("Nomenclatura"));
    rt::Object* respuesta = abrir(p, usuario, [](wp_basica& w) {
        EXPECT_EQ(w.title(), QStringLiteral("Reporte 'Nomenclatura'"));
        for (const QString& c : k_columnas)
            EXPECT_EQ(protegida(w, c), QStringLiteral("1")) << c.toStdString();
        EXPECT_EQ(w.dw_1()->row_count(), 1);
        aceptar(w);
    });
    EXPECT_EQ(respuesta, &p) << "the opener gets its own set back";
    // Asking for a value the set doesn't have gives null and not an error.
    EXPECT_TRUE(p.of_get_valor(1).is_null());
}

// Labels, lists and values reach the form through expressions in which an apostrophe ends a text.
// The same strings must come out unchanged at both ends: in the open window and in the set after
// accepting.
TEST_F(FormularioDeParametros, ApostrophesInLabelsInitialValuesListsAndTitleShowAsGiven)
{
    // The company's currency comes from a global and not from the set, so it gets an apostrophe of
    // its own to cover that way in.
    qz::gs_moneda_empresa = QStringLiteral("Q'");
    Answers usuario;
    n_parametros_de_reportes p;
    p.of_agregar_parametro(QStringLiteral("titulo"), QStringLiteral("Saldos de D'León"), QStringLiteral("Cuenta 'A'"));
    // The fourth argument is the column's list of choices, a label and its value with a tab
    // between them and a slash between choices.
    p.of_agregar_parametro(QStringLiteral("cxx"), QStringLiteral("C"), QStringLiteral("Lado"),
                           QStringLiteral("Clientes 'C'\tC/Proveedores\tP"));
    // USD is given on purpose to lose: unlike the other initial values here, it must be replaced
    // by the company's currency.
    p.of_agregar_parametro(QStringLiteral("moneda"), QStringLiteral("USD"), QStringLiteral("Moneda"));
    // Text that would set a property of its own if it reached the expression unquoted.
    p.of_agregar_parametro(QStringLiteral("nit"), QStringLiteral("x' nit.protect='1"), QStringLiteral("NIT ~ 'b'"));
    p.of_set_titulo(QStringLiteral("Libro de D'León"));
    rt::Object* respuesta = abrir(p, usuario, [](wp_basica& w) {
        // The title takes the text as it is: the apostrophe inside it is neither doubled nor
        // removed.
        EXPECT_EQ(w.title(), QStringLiteral("Reporte 'Libro de D'León'"));
        EXPECT_EQ(w.dw_1()->describe(QStringLiteral("t_titulo.text")), QStringLiteral("Cuenta 'A'"));
        EXPECT_EQ(w.dw_1()->describe(QStringLiteral("t_nit.text")), QStringLiteral("NIT ~ 'b'"));
        EXPECT_EQ(w.dw_1()->describe(QStringLiteral("cxx.values")), QStringLiteral("Clientes 'C'\tC/Proveedores\tP"));
        EXPECT_EQ(protegida(w, QStringLiteral("nit")), QStringLiteral("0"));
        EXPECT_EQ(w.dw_1()->get_item_string(1, u"titulo"), QStringLiteral("Saldos de D'León"));
        EXPECT_EQ(w.dw_1()->get_item_string(1, u"nit"), QStringLiteral("x' nit.protect='1"));
        EXPECT_EQ(w.dw_1()->get_item_string(1, u"moneda"), QStringLiteral("Q'")) << "the company's currency wins";
        EXPECT_EQ(w.dw_1()->describe(QStringLiteral("t_titulo.font.weight")), QStringLiteral("700"));
        aceptar(w);
    });
    ASSERT_EQ(respuesta, &p);
    EXPECT_EQ(p.of_get_valor(1).to_string(), QStringLiteral("Saldos de D'León"));
    EXPECT_EQ(p.of_get_valor(2).to_string(), QStringLiteral("C"));
    // The set gets what the form held on accepting, so the report sees the company's currency and
    // not the USD it asked for.
    EXPECT_EQ(p.of_get_valor(3).to_string(), QStringLiteral("Q'"));
    EXPECT_EQ(p.of_get_valor(4).to_string(), QStringLiteral("x' nit.protect='1"));
}

TEST_F(FormularioDeParametros, AnEmptyTitleShowsTwoApostrophes)
{
    Answers usuario;
    n_parametros_de_reportes p;
    abrir(p, usuario, [](wp_basica& w) {
        // The quotes belong to the window's own wording, so an empty title leaves them side by
        // side.
        EXPECT_EQ(w.title(), QStringLiteral("Reporte ''"));
        User::click(w.pb_cancelar());
    });
}

// The three ways out must end alike, whether they come from a button, a key or the closing of the
// top-level widget.
TEST_F(FormularioDeParametros, EveryWayOfCancellingAnswersNothingAndReadsNothing)
{
    const std::pair<const char*, std::function<void(wp_basica&)>> casos[] = {
        {"botón Cancelar", [](wp_basica& w) { User::click(w.pb_cancelar()); }},
        {"Escape", [](wp_basica& w) { User::key(w, Qt::Key_Escape); }},
        {"barra de título", [](wp_basica& w) { w.widget()->window()->close(); }},
    };
    for (const auto& [como, cancelar] : casos) {
        SCOPED_TRACE(como);
        Answers usuario;
        n_parametros_de_reportes p;
        p.of_agregar_parametro(QStringLiteral("titulo"), QString(), QStringLiteral("Título"));
        // Starts as true so that the test fails if the callback never runs or the window is still
        // open after cancelling.
        bool abierta = true;
        rt::Object* respuesta = abrir(p, usuario, [&](wp_basica& w) {
            w.dw_1()->set_column(QStringLiteral("titulo"));
            // The text is typed but not accepted in the field, which is when a careless close
            // could still carry it into the set.
            User::type(*w.dw_1(), QStringLiteral("escrito"));
            cancelar(w);
            abierta = w.is_open();
        });
        EXPECT_FALSE(abierta);
        EXPECT_EQ(respuesta, nullptr);
        EXPECT_TRUE(p.of_get_valor(1).is_null()) << "nothing was read into the set";
        EXPECT_TRUE(usuario.all_used());
    }
}

TEST_F(FormularioDeParametros, AnInvalidDateKeepsTheWindowOpenUntilItIsCorrected)
{
    Answers usuario;
    n_parametros_de_reportes p;
    p.of_agregar_parametro(QStringLiteral("fecha_inicio"), QString(), QStringLiteral("Desde"));
    rt::Object* respuesta = abrir(p, usuario, [&](wp_basica& w) {
        w.dw_1()->set_column(QStringLiteral("fecha_inicio"));
        // Day and month are each within their range, but February has no 31st, so it is the date
        // as a whole that must be refused.
        User::retype(*w.dw_1(), QStringLiteral("31/02/2024"));
        aceptar(w);
        EXPECT_TRUE(w.is_open());
        // The focus has to stay on the refused field: the correction below is typed wherever the
        // keyboard is.
        EXPECT_EQ(w.dw_1()->get_column_name(), QStringLiteral("fecha_inicio"));
        // One refused accept gives one message, not one from the field and another from the
        // window.
        ASSERT_EQ(usuario.boxes().size(), 1);
        User::retype(*w.dw_1(), QStringLiteral("28/02/2024"));
        aceptar(w);
        EXPECT_FALSE(w.is_open());
    }, 1);
    ASSERT_EQ(respuesta, &p);
    EXPECT_EQ(p.of_get_valor(1).to_date(), QDate(2024, 2, 28));
}

// The keyboard starts on the first field the report asks for, whatever comes before it in the
// form; each chooser button is read by what it chooses.
TEST_F(FormularioDeParametros, TheKeyboardStartsOnTheFirstFieldAskedAndTheChoosersSayWhatTheyChoose)
{
    Answers usuario;
    n_parametros_de_reportes p;
    p.of_agregar_parametro(QStringLiteral("fecha_inicio"), QString(), QStringLiteral("Desde"));
    p.of_agregar_parametro(QStringLiteral("fecha_final"), QString(), QStringLiteral("Hasta"));
    abrir(p, usuario, [](wp_basica& w) {
        // fecha_inicio is far down the form's columns, so simply starting on the first column
        // would fail here.
        EXPECT_EQ(w.dw_1()->get_column_name(), QStringLiteral("fecha_inicio"));
        QAccessibleInterface* forma = QAccessible::queryAccessibleInterface(w.dw_1()->widget());
        ASSERT_TRUE(forma);
        QStringList nombres;
        // Looks through the direct children that the form shows to a screen reader and keeps the
        // names of the buttons.
        for (int i = 0; i < forma->childCount(); ++i)
            if (QAccessibleInterface* hijo = forma->child(i); hijo && hijo->role() == QAccessible::Button)
                nombres << hijo->text(QAccessible::Name);
        for (const char* nombre : {"Elegir la fecha inicial", "Elegir la fecha final"})
            EXPECT_TRUE(nombres.contains(QString::fromUtf8(nombre))) << nombres.join(u',').toStdString();
        // No button may be read out as three dots, which would tell a blind user nothing.
        EXPECT_FALSE(nombres.contains(QStringLiteral("..."))) << nombres.join(u',').toStdString();
        User::click(w.pb_cancelar());
    });
}

// What the first opening unlocked must not stay open in the second: with nit asked, titulo has to
// be locked again.
TEST_F(FormularioDeParametros, TwoOpeningsInARowEachShowOnlyTheirOwnColumnsAndTitle)
{
    const struct {
        const char* columna;
        const char* titulo;
    } aperturas[] = {{"titulo", "Primero"}, {"nit", "Segundo"}};
    for (const auto& a : aperturas) {
        SCOPED_TRACE(a.titulo);
        Answers usuario;
        n_parametros_de_reportes p;
        p.of_agregar_parametro(QString::fromLatin1(a.columna), QString(), QStringLiteral("Dato"));
        p.of_set_titulo(QString::fromLatin1(a.titulo));
        abrir(p, usuario, [&](wp_basica& w) {
            EXPECT_EQ(w.title(), QStringLiteral("Reporte '%1'").arg(QLatin1String(a.titulo)));
            // Collecting the open columns and comparing the whole list catches both an extra open
            // column and a missing one.
            QStringList abiertas;
            for (const QString& c : k_columnas)
                if (protegida(w, c) == u"0")
                    abiertas += c;
            EXPECT_EQ(abiertas, QStringList{QString::fromLatin1(a.columna)});
            User::click(w.pb_cancelar());
        });
    }
}

TEST_F(FormularioDeParametros, TheAcceptButtonBecomesTheDefaultWhenItGetsTheFocus)
{
    Answers usuario;
    n_parametros_de_reportes p;
    p.of_agregar_parametro(QStringLiteral("titulo"), QStringLiteral("x"), QStringLiteral("Título"));
    rt::Object* respuesta = abrir(p, usuario, [](wp_basica& w) {
        EXPECT_FALSE(w.pb_aceptar()->por_omision());
        w.pb_aceptar()->setFocus(Qt::TabFocusReason);
        // The focus change is handled through the event loop, so the test waits up to two seconds
        // instead of checking at once.
        ASSERT_TRUE(User::wait_until([&w] { return w.pb_aceptar()->por_omision(); }, 2000));
        w.pb_cancelar()->setFocus(Qt::TabFocusReason);
        // Lets the focus really leave the accept button first; otherwise the next check would
        // prove nothing.
        User::wait_until([&w] { return w.pb_cancelar()->hasFocus(); }, 2000);
        EXPECT_TRUE(w.pb_aceptar()->por_omision()) << "nothing switches it off";
        User::click(w.pb_cancelar());
    });
    EXPECT_EQ(respuesta, nullptr);

    Answers otro;
    // The same set is opened again after the cancel, which left it fit for use.
    respuesta = abrir(p, otro, [](wp_basica& w) {
        // Does in one call what the user did above with the focus: the accept button becomes the
        // default and receives the keyboard.
        w.ue_activar();
        EXPECT_TRUE(w.pb_aceptar()->por_omision());
        ASSERT_TRUE(User::wait_until([&w] { return w.pb_aceptar()->hasFocus(); }, 2000));
        // The key goes to the window and not to the button.
        User::key(w, Qt::Key_Return);
    });
    EXPECT_EQ(respuesta, &p) << "Return presses the default button";
}
