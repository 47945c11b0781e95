/*
 * Works the report parameter form with mouse and keyboard and checks how values reach its columns:
 * through F2, the buttons beside dates and periods, the drop-down lists, and typing. A test lists
 * the columns it wants in an n_parametros_de_reportes, opens wp_basica through abrir, and reads
 * values and focus inside the callback, while the window is still there. The answers of the
 * chooser windows are queued in Answers before the key or click that opens them; abiertas tells
 * afterwards which ones opened and with what parameter. Where the values given back to the set
 * matter, the form is accepted; otherwise it is cancelled.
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

#include <QStringList>

using rt::testing::Answers;
using rt::testing::User;

namespace {

// The columns a chooser fills, open for input.
const QStringList k_abiertas = {"periodo_inicio", "periodo_final", "documento", "documento_contable", "titulo",
                                "cuenta_inicial", "cuenta_final", "nit", "fecha_inicio", "fecha_final", "archivo"};

// The order of the names becomes the order of the parameters, which of_get_valor later takes as a
// position counted from 1.
void listar(n_parametros_de_reportes& p, const QStringList& columnas)
{
    for (const QString& c : columnas)
        p.of_agregar_parametro(c, std::nullopt, c);
}

QString valor(wp_basica& w, const QString& columna)
{
    // The null test comes first because the date below is dereferenced without a check. Dates are
    // written as dd/MM/yyyy so that they compare directly with the texts the calendar is given and
    // answers.
    const rt::Value& v = w.dw_1()->get_item(1, columna);
    if (v.is_null())
        return QStringLiteral("<nulo>");
    if (w.dw_1()->describe(columna + QStringLiteral(".coltype")) == u"date")
        return w.dw_1()->get_item_date(1, columna)->toString(QStringLiteral("dd/MM/yyyy"));
    return v.to_string();
}

// The response windows the form opened, with what each was given.
QStringList abiertas(const Answers& usuario)
{
    // Keeps the order of opening and leaves out the form itself and the message boxes. A null
    // parameter shows as <nulo>, so it can be told from an empty one: the document chooser gets a
    // null, the period chooser an empty text.
    QStringList out;
    for (const auto& s : usuario.shown()) {
        if (s.kind == Answers::Shown::Kind::FileDialog)
            out << QStringLiteral("archivo:") + s.title + u'|' + s.text;
        else if (s.kind == Answers::Shown::Kind::ResponseWindow && s.title != u"wp_basica")
            out << s.title + u':' + (s.parm.is_null() ? QStringLiteral("<nulo>") : s.parm.to_string());
    }
    return out;
}

} // namespace

TEST_F(FormularioDeParametros, F2OpensTheChooserOfTheCurrentColumnAndWritesItsAnswer)
{
    // Starts with the slash, so "15/03" + d is a full date: with 2024 as the year, 15/03/2024.
    const QString d = QStringLiteral("/%1").arg(ano);
    const QString marzo = periodo(ano, 3);
    const QString abril = periodo(ano, 4);
    struct Caso {
        const char* nombre;
        QString columna;
        QString tecleado;                 // typed and not accepted before F2
        std::function<void(Answers&)> respuesta;
        QStringList abre;                 // what was opened, with its parameter
        QString queda;                    // the column's value afterwards
        bool avanza;                      // the focus went on to the next column
        Qt::KeyboardModifiers teclas = Qt::NoModifier;
    };
    // An empty answer means the chooser was cancelled: the column keeps its value and the focus
    // stays. A chosen value moves the focus on, except for archivo and documento. An empty date
    // reaches the calendar as 01/01/1900, and an answer of 31/12/1901, or one that is no date at
    // all, leaves the column null.
    const Caso casos[] = {
        {"archivo elegido", "archivo", {}, [](Answers& a) { a.file(QStringLiteral("/datos/sat/Compras Marzo.XLS")); },
         {"archivo:Archivo XLS de la SAT|Archivos XLS (*.xls *.XLS)"}, "/datos/sat/Compras Marzo.XLS", false},
        {"archivo cancelado", "archivo", {}, [](Answers& a) { a.cancel_file(); },
         {"archivo:Archivo XLS de la SAT|Archivos XLS (*.xls *.XLS)"}, "previo", false},
        {"documento contable", "documento_contable", {},
         [](Answers& a) { a.respond(QStringLiteral("w_seleccion_de_documento_contable"), QStringLiteral("DC-9")); },
         {"w_seleccion_de_documento_contable:" + qz::gs_empresa}, "DC-9", true},
        {"documento contable cancelado", "documento_contable", {},
         [](Answers& a) { a.respond(QStringLiteral("w_seleccion_de_documento_contable"), QString()); },
         {"w_seleccion_de_documento_contable:" + qz::gs_empresa}, "previo", false},
        {"período inicial", "periodo_inicio", {}, [&](Answers& a) { a.respond(QStringLiteral("w_seleccion_de_periodo"), marzo); },
         {"w_seleccion_de_periodo:"}, marzo, true},
        {"período final cancelado", "periodo_final", {},
         [](Answers& a) { a.respond(QStringLiteral("w_seleccion_de_periodo"), QString()); }, {"w_seleccion_de_periodo:"},
         abril, false},
        {"cuenta inicial", "cuenta_inicial", {}, [](Answers& a) { a.respond(QStringLiteral("w_seleccion_de_cuenta"), QStringLiteral("1101")); },
         {"w_seleccion_de_cuenta:A"}, "1101", true},
        {"cuenta final, también con A", "cuenta_final", {},
         [](Answers& a) { a.respond(QStringLiteral("w_seleccion_de_cuenta"), QStringLiteral("5999")); },
         {"w_seleccion_de_cuenta:A"}, "5999", true},
        {"NIT con Shift+F2", "nit", {}, [](Answers& a) { a.respond(QStringLiteral("w_seleccion_de_nit"), QStringLiteral("1234567-8")); },
         {"w_seleccion_de_nit:"}, "1234567-8", true, Qt::ShiftModifier},
        {"NIT cancelado", "nit", {}, [](Answers& a) { a.respond(QStringLiteral("w_seleccion_de_nit"), QString()); },
         {"w_seleccion_de_nit:"}, "previo", false},
        {"tipo de documento: sin parámetro y sin Tab", "documento", {},
         [](Answers& a) { a.respond(QStringLiteral("w_seleccion_de_documento"), QStringLiteral("TD-2")); },
         {"w_seleccion_de_documento:<nulo>"}, "TD-2", false},
        {"fecha final vacía", "fecha_final", {},
         [&](Answers& a) { a.respond(QStringLiteral("w_calendario"), "15/03" + d); },
         {"w_calendario:Fecha final;01/01/1900"}, "15/03" + d, true},
        {"fecha inicial tecleada sin aceptar", "fecha_inicio", "02/02" + d,
         [&](Answers& a) { a.respond(QStringLiteral("w_calendario"), "20/02" + d); },
         {"w_calendario:Fecha de inicio;02/02" + d}, "20/02" + d, true},
        {"el calendario responde algo que no es fecha", "fecha_inicio", {},
         [](Answers& a) { a.respond(QStringLiteral("w_calendario"), QStringLiteral("mañana")); },
         {"w_calendario:Fecha de inicio;01/01/1900"}, "<nulo>", false},
        {"el calendario responde 1901", "fecha_final", {},
         [](Answers& a) { a.respond(QStringLiteral("w_calendario"), QStringLiteral("31/12/1901")); },
         {"w_calendario:Fecha final;01/01/1900"}, "<nulo>", false},
        {"título no tiene selector", "titulo", {}, [](Answers&) {}, {}, "previo", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Made anew for each case, so that queued answers and opened windows are not mixed between
        // cases.
        Answers usuario;
        n_parametros_de_reportes p;
        listar(p, k_abiertas);
        QString columna_despues;
        QString queda;
        abrir(p, usuario, [&](wp_basica& w) {
            // A value in place beforehand shows the difference between a cancelled chooser, which
            // must leave it, and one that cleared the column.
            for (const char* texto : {"documento_contable", "cuenta_inicial", "cuenta_final", "nit", "titulo", "archivo"})
                w.dw_1()->set_item(1, QString::fromLatin1(texto), QStringLiteral("previo"));
            w.dw_1()->set_item(1, u"periodo_final", abril);
            // The dates cleared, as a user who wants none.
            for (const char* fecha : {"fecha_inicio", "fecha_final"})
                w.dw_1()->set_item(1, QString::fromLatin1(fecha), rt::Value());
            // F2 works on the current column, so the click has to reach it first, and the next
            // line makes sure it did.
            User::click(*w.dw_1(), 1, c.columna);
            ASSERT_EQ(w.dw_1()->get_column_name(), c.columna);
            // Left pending in the edit. The calendar is still expected to open on 02/02 of the
            // year, so F2 has to take the typed text into account before it reads the column.
            if (!c.tecleado.isEmpty())
                User::type(*w.dw_1(), c.tecleado);
            c.respuesta(usuario);
            User::key(*w.dw_1(), Qt::Key_F2, c.teclas);
            // Both are read before the form is cancelled, since the window is gone once abrir
            // returns.
            columna_despues = w.dw_1()->get_column_name();
            queda = valor(w, c.columna);
            User::click(w.pb_cancelar());
        });
        EXPECT_EQ(abiertas(usuario), c.abre);
        EXPECT_EQ(queda, c.queda);
        EXPECT_EQ(columna_despues != c.columna, c.avanza) << columna_despues.toStdString();
        // An answer still queued means that its chooser never opened.
        EXPECT_TRUE(usuario.all_used());
    }
}

TEST_F(FormularioDeParametros, AChosenValueReplacesWhatWasTypedAndSurvivesTheTab)
{
    Answers usuario;
    n_parametros_de_reportes p;
    listar(p, k_abiertas);
    QString nit;
    abrir(p, usuario, [&](wp_basica& w) {
        User::click(*w.dw_1(), 1, QStringLiteral("nit"));
        // The typed text is still in the edit when F2 is pressed. The answer has to replace it
        // there as well, or accepting the form would write "tecleado" back over the chosen value.
        User::type(*w.dw_1(), QStringLiteral("tecleado"));
        usuario.respond(QStringLiteral("w_seleccion_de_nit"), QStringLiteral("555-1"));
        User::key(*w.dw_1(), Qt::Key_F2);
        nit = valor(w, QStringLiteral("nit"));
        User::click(w.pb_aceptar());
    });
    EXPECT_EQ(nit, QStringLiteral("555-1"));
    // indexOf counts from 0 and the set from 1: nit is at 7 in the list, so it is parameter 8.
    EXPECT_EQ(p.of_get_valor(std::int16_t(k_abiertas.indexOf(QStringLiteral("nit")) + 1)).to_string(), QStringLiteral("555-1"));
}

// A list starts on its first row and ends with a blank one, which the keyboard reaches: an
// optional parameter (a branch, a type, a bank account) is given back empty.
TEST_F(FormularioDeParametros, ADropDownListIsLeftEmptyByItsLastRow)
{
    // Each column goes with the key that its list holds, because the blank row is recognised by a
    // null in that key.
    for (const auto& [columna, llave] : {std::pair{"sucursal", "id_sucursal"}, std::pair{"documento", "id_documento"},
                                         std::pair{"cuentabancaria", "id_cuentabancaria"}}) {
        SCOPED_TRACE(columna);
        Answers usuario;
        n_parametros_de_reportes p;
        p.of_agregar_parametro(QString::fromLatin1(columna), std::nullopt, QString::fromLatin1(columna));
        QString primero;
        abrir(p, usuario, [&](wp_basica& w) {
            rt::DataStore* lista = w.dw_1()->get_child(QString::fromLatin1(columna));
            ASSERT_NE(lista, nullptr);
            ASSERT_GE(lista->row_count(), 2) << "the company's rows and the blank one";
            EXPECT_TRUE(lista->get_item(lista->row_count(), QString::fromLatin1(llave)).is_null());
            // Read before the arrow keys, to show that the form itself had put in the first row.
            primero = valor(w, QString::fromLatin1(columna));
            User::click(*w.dw_1(), 1, QString::fromLatin1(columna));
            // One press fewer than there are rows leads from the first to the last: with three
            // rows, two presses. A list that started elsewhere would not end on the blank row in
            // the same way.
            for (int i = 1; i < lista->row_count(); ++i)
                User::key(*w.dw_1(), Qt::Key_Down);
            User::click(w.pb_aceptar());
        });
        EXPECT_NE(primero, QStringLiteral("<nulo>")) << "the first row is the default";
        EXPECT_EQ(p.of_get_valor(1).to_string(), QString()) << "the blank row's empty key";
    }
}

TEST_F(FormularioDeParametros, EnterAcceptsTheEditAndMovesToTheNextColumnAsTabDoes)
{
    const struct {
        const char* columna;
        const char* siguiente;
    } casos[] = {{"titulo", "archivo"}, {"cuenta_inicial", "cuenta_final"}, {"periodo_inicio", "periodo_final"}};
    // Tab is pressed first to learn where it leads, then the same column is clicked again and
    // Return pressed. Comparing with both Tab's result and a fixed name catches the two keys going
    // wrong together.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.columna);
        Answers usuario;
        n_parametros_de_reportes p;
        listar(p, k_abiertas);
        abrir(p, usuario, [&](wp_basica& w) {
            User::click(*w.dw_1(), 1, QString::fromLatin1(c.columna));
            User::key(*w.dw_1(), Qt::Key_Tab);
            const QString por_tab = w.dw_1()->get_column_name();
            User::click(*w.dw_1(), 1, QString::fromLatin1(c.columna));
            User::key(*w.dw_1(), Qt::Key_Return);
            EXPECT_EQ(w.dw_1()->get_column_name(), por_tab);
            EXPECT_EQ(w.dw_1()->get_column_name(), QString::fromLatin1(c.siguiente));
            User::click(w.pb_cancelar());
        });
    }
    Answers usuario;
    n_parametros_de_reportes p;
    listar(p, k_abiertas);
    abrir(p, usuario, [&](wp_basica& w) {
        User::click(*w.dw_1(), 1, QStringLiteral("titulo"));
        User::type(*w.dw_1(), QStringLiteral("Balance"));
        // The Enter of the keypad is a different key code from Return, so it is tried separately,
        // this time with a typed text that must be accepted on the way.
        User::key(*w.dw_1(), Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(valor(w, QStringLiteral("titulo")), QStringLiteral("Balance"));
        EXPECT_EQ(w.dw_1()->get_column_name(), QStringLiteral("archivo"));
        EXPECT_TRUE(w.widget()->isVisible()) << "Enter in the form does not accept the window";
        User::click(w.pb_cancelar());
    });
}

TEST_F(FormularioDeParametros, AStartPeriodChosenInItsColumnFillsAnEmptyEndPeriodOnly)
{
    const QString enero = periodo(ano, 1);
    const QString marzo = periodo(ano, 3);
    enum class Como { Columna, F2, Boton };
    // Only a start period entered in the column itself fills the end period, and only when that is
    // empty. An end already set stays, even January, which comes before the March chosen as start.
    // F2 and the button write the start and leave the end null.
    const struct {
        const char* nombre;
        Como como;
        bool final_vacio;
        QString final_esperado;
    } casos[] = {
        {"en la columna, final vacío", Como::Columna, true, marzo},
        {"en la columna, final puesto", Como::Columna, false, enero},
        {"con F2, final vacío", Como::F2, true, QStringLiteral("<nulo>")},
        {"con b_periodo_inicio, final vacío", Como::Boton, true, QStringLiteral("<nulo>")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Answers usuario;
        n_parametros_de_reportes p;
        listar(p, k_abiertas);
        abrir(p, usuario, [&](wp_basica& w) {
            w.dw_1()->set_item(1, u"periodo_final", c.final_vacio ? rt::Value() : rt::Value(enero));
            rt::DataStore* lista = w.dw_1()->get_child(QStringLiteral("periodo_inicio"));
            ASSERT_NE(lista, nullptr);
            // The column keeps the period's key but shows its name, so the row is found by key and
            // its name typed, as a user would do.
            const int fila = lista->find(QStringLiteral("id_periodo_mensual='%1'").arg(marzo), 1, lista->row_count());
            ASSERT_GT(fila, 0);
            switch (c.como) {
            case Como::Columna:
                User::click(*w.dw_1(), 1, QStringLiteral("periodo_inicio"));
                User::retype(*w.dw_1(), lista->get_item_string(fila, u"nombre"));
                // Leaving the column accepts the typed name; until then the edit is pending and
                // the end period would not be filled.
                User::key(*w.dw_1(), Qt::Key_Tab);
                break;
            case Como::F2:
                usuario.respond(QStringLiteral("w_seleccion_de_periodo"), marzo);
                User::click(*w.dw_1(), 1, QStringLiteral("periodo_inicio"));
                User::key(*w.dw_1(), Qt::Key_F2);
                break;
            case Como::Boton:
                // Queued before the click, because the chooser opens and is answered during it.
                usuario.respond(QStringLiteral("w_seleccion_de_periodo"), marzo);
                User::click(*w.dw_1(), 1, QStringLiteral("b_periodo_inicio"));
                break;
            }
            EXPECT_EQ(valor(w, QStringLiteral("periodo_inicio")), marzo);
            EXPECT_EQ(valor(w, QStringLiteral("periodo_final")), c.final_esperado);
            User::click(w.pb_cancelar());
        });
        EXPECT_TRUE(usuario.all_used());
    }
}

TEST_F(FormularioDeParametros, TheDateButtonsOpenTheCalendarOnlyForAnOpenColumn)
{
    const QString d = QStringLiteral("/%1").arg(ano);
    // Whether a date column is open depends on the part of its protect value before the tab,
    // written ~t: "1~tif(1=1,0,1)" counts as protected though its expression gives 0, and
    // "0~tif(1=1,0,1)" as open. For an empty date the calendar gets nothing after the semicolon,
    // where F2 passes 01/01/1900. A cancelled calendar, a text that is no date, and 01/01/1900 all
    // leave the earlier date alone.
    const struct {
        const char* nombre;
        const char* boton;
        QString protect;   // "" leaves the column as the set made it (listed: "0")
        QString antes;     // the column's date beforehand, "" for none
        QString respuesta;
        QStringList abre;
        QString queda;
        QString columna_despues;
    } casos[] = {
        {"protegida", "b_fecha_inicio", "1", "", "", {}, "<nulo>", "titulo"},
        {"protegida por su valor, aunque la expresión diga 0", "b_fecha_inicio", "1~tif(1=1,0,1)", "", "", {}, "<nulo>", "titulo"},
        {"abierta y vacía: el calendario conserva su título", "b_fecha_inicio", "", "", "10/04" + d,
         {"w_calendario:Fecha de inicio;"}, "10/04" + d, "fecha_final"},
        {"0 y una expresión: sólo cuenta lo de antes del tabulador", "b_fecha_final", "0~tif(1=1,0,1)", "05/05" + d,
         "31/05" + d, {"w_calendario:Fecha final;05/05" + d}, "31/05" + d, "cuenta_inicial"},
        {"cancelado", "b_fecha_final", "", "05/05" + d, "", {"w_calendario:Fecha final;05/05" + d}, "05/05" + d, "titulo"},
        {"una respuesta que no es fecha no borra la fecha", "b_fecha_final", "", "05/05" + d, "pronto",
         {"w_calendario:Fecha final;05/05" + d}, "05/05" + d, "titulo"},
        {"ni la vuelve 1900", "b_fecha_inicio", "", "05/05" + d, "01/01/1900",
         {"w_calendario:Fecha de inicio;05/05" + d}, "05/05" + d, "titulo"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Answers usuario;
        n_parametros_de_reportes p;
        listar(p, k_abiertas);
        // Drops the "b_" of the button's name: b_fecha_inicio belongs to fecha_inicio.
        const QString columna = QString::fromLatin1(c.boton).mid(2);
        QString queda, despues;
        abrir(p, usuario, [&](wp_basica& w) {
            if (!c.protect.isEmpty())
                w.dw_1()->modify(columna + QStringLiteral(".protect='") + c.protect + u'\'');
            w.dw_1()->set_item(1, columna, c.antes.isEmpty() ? rt::Value()
                                                             : rt::Value(QDate::fromString(c.antes, QStringLiteral("dd/MM/yyyy"))));
            // Puts the focus on a column away from the dates. If it is still on titulo at the end,
            // no date was entered; after a chosen date it is on the column that follows the date.
            User::click(*w.dw_1(), 1, QStringLiteral("titulo"));
            // No answer is queued for a protected column, since its calendar must not open and an
            // unused answer would make all_used fail.
            if (!c.abre.isEmpty())
                usuario.respond(QStringLiteral("w_calendario"), c.respuesta);
            User::click(*w.dw_1(), 1, QString::fromLatin1(c.boton));
            queda = valor(w, columna);
            despues = w.dw_1()->get_column_name();
            User::click(w.pb_cancelar());
        });
        EXPECT_EQ(abiertas(usuario), c.abre);
        EXPECT_EQ(queda, c.queda);
        EXPECT_EQ(despues, c.columna_despues) << "a chosen date is entered and Tab pressed";
        EXPECT_TRUE(usuario.all_used());
    }
}

// Unlike the date buttons, the period buttons ignore protection: with only titulo listed both
// period columns are protected, yet the chosen period is written.
TEST_F(FormularioDeParametros, APeriodButtonWritesIntoItsColumnEvenWhenTheReportDoesNotListIt)
{
    const QString junio = periodo(ano, 6);
    for (const char* boton : {"b_periodo_inicio", "b_periodo_final"}) {
        SCOPED_TRACE(boton);
        const QString columna = QString::fromLatin1(boton).mid(2);
        Answers usuario;
        n_parametros_de_reportes p;
        listar(p, {QStringLiteral("titulo")});
        QString antes, queda, cancelado;
        abrir(p, usuario, [&](wp_basica& w) {
            EXPECT_EQ(w.dw_1()->describe(columna + QStringLiteral(".protect")), QStringLiteral("1"));
            // The form may put a period of its own in the column, so the cancelled choice is
            // compared with what was there and not with a fixed value.
            antes = valor(w, columna);
            // The cancelled choice comes first; after the real one, the column would no longer
            // hold its starting value to compare with.
            usuario.respond(QStringLiteral("w_seleccion_de_periodo"), QString());
            User::click(*w.dw_1(), 1, QString::fromLatin1(boton));
            cancelado = valor(w, columna);
            usuario.respond(QStringLiteral("w_seleccion_de_periodo"), junio);
            User::click(*w.dw_1(), 1, QString::fromLatin1(boton));
            queda = valor(w, columna);
            User::click(w.pb_cancelar());
        });
        // The chooser opens both times with an empty parameter, and not with a null.
        EXPECT_EQ(abiertas(usuario), QStringList({"w_seleccion_de_periodo:", "w_seleccion_de_periodo:"}));
        EXPECT_EQ(cancelado, antes);
        EXPECT_EQ(queda, junio);
    }
}
