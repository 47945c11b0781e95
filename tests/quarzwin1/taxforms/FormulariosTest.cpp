/*
 * Drives the monthly forms sheet through the runtime the way a user would, with real windows,
 * simulated keys and clicks, scripted dialog answers and a database behind them. A test opens the
 * sheet with the fixture's abrir, edits dw_1 (the document header with its tax fields) or dw_2
 * (its lines), then compares the buffers, and where a save matters, the stored rows. Events that
 * are posted run only when Application::process_posted is called, so a check made before that call
 * sees the state before the posted work. Answers objects hold the replies to the dialogs and must
 * exist before the action that opens one. A subclass of the sheet records events in a static list
 * for the two key tests.
 */
#include "LibroDeFormularios.h"

#include "app/globals.h"
#include "core/Application.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"
#include "dw/DwProperties.h"
#include "dw/DwRowsContext.h"
#include "dw/view/DataWindow.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_botones.h"
#include "support/FunctionOverride.h"
#include "support/registro_de_prueba.h"
#include "taxforms/w_periodos_mensuales_formularios.h"
#include "testing/Answers.h"
#include "testing/User.h"
#include "win/Keyboard.h"

using rt::Keyboard;
using rt::testing::Answers;
using rt::testing::User;

namespace {

// The sheet with a note of every event that it leaves unanswered, and of its save and close.
class w_formularios_espia : public w_periodos_mensuales_formularios {
public:
    // Each listed event is given a body that only notes its name. A key test can therefore see
    // which event was reached without printing, closing or saving anything. The name is captured
    // by value because the lambda outlives the loop pass that made it.
    w_formularios_espia()
    {
        set_class_name(QStringLiteral("w_formularios_espia"));
        for (const char* nombre : {"ue_imprimir", "ue_plantilla_aplicar", "ue_plantilla_guardar", "ue_cambio_version_cxx",
                                   "ue_documento_proximo", "ue_documento_anterior", "ue_anular", "ue_seleccionar_documento",
                                   "ue_cerrar", "ue_salvar"}) {
            const QString n = QString::fromLatin1(nombre);
            define_event(n, [n](const rt::Args&) {
                eventos.append(n);
                return rt::Value();
            });
        }
    }
    // Static so that the lambdas and the fixture's helpers reach it without a sheet in hand. It
    // also outlives every sheet, so it has to be cleared before a case is measured.
    static inline QStringList eventos;
};

// The exact wording of the delete question, shared by the tests that answer it with No and with
// Yes.
const QString k_eliminar = QStringLiteral(
    "Eliminar un documento es una tarea delicada porque afectará el correlativo de los números de asiento. "
    "¿Está seguro que desea eliminarlo?");

// Joined with k_campos these give the column names form_<impuesto>_<campo>, such as
// form_iva_numero: 8 taxes by 7 fields, 56 columns.
const QStringList k_impuestos = {QStringLiteral("iva"), QStringLiteral("isr1"), QStringLiteral("isr2"), QStringLiteral("isr3"),
                                 QStringLiteral("idp"), QStringLiteral("idl"),  QStringLiteral("iso"),  QStringLiteral("igss")};
const QStringList k_campos = {QStringLiteral("fecha"), QStringLiteral("numero"), QStringLiteral("valor"), QStringLiteral("descr"),
                              QStringLiteral("acc"),   QStringLiteral("pass"),   QStringLiteral("codigo")};

class Formularios : public LibroDeFormularios {
protected:
    // Puts the caret in a cell of the lines, as a click does.
    static void en_celda(w_periodos_mensuales_formularios& w, int fila, const QString& columna)
    {
        // The row is set before the column, and both calls must return 1. A failed ASSERT in here
        // leaves only this helper, not the test that called it.
        w.dw_2()->set_focus();
        ASSERT_EQ(w.dw_2()->set_row(fila), 1);
        ASSERT_EQ(w.dw_2()->set_column(columna), 1);
    }
    // The key as the keyboard gives it to the lines; events it fires are noted before "|",
    // those it posts after.
    static void tecla(w_periodos_mensuales_formularios& w, int qt_key, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // The marker goes in after the key has been handled and before the queue is drained. That
        // order alone tells a fired event from a posted one: "ue_anular |" would mean fired at
        // once, "| ue_anular" means posted.
        User::key(*w.dw_2(), qt_key, m);
        w_formularios_espia::eventos.append(QStringLiteral("|"));
        rt::Application::process_posted();
    }
    // Must run after the sheet is open, since it sets scripts on its live controls, and it also
    // empties the list of whatever opening the sheet noted.
    static void espiar(w_periodos_mensuales_formularios& w)
    {
        w_formularios_espia::eventos.clear();
        // The control's name is put before the event because both controls have a ue_agregar_fila.
        // The ue_enfocar of dw_1 is noted although no expected string contains it, so a key that
        // fired it would fail its case.
        for (const char* n : {"ue_agregar_fila", "ue_enfocar"}) {
            const QString nombre = QString::fromLatin1(n);
            w.dw_1()->set_script(nombre, [nombre](const rt::Args&) {
                w_formularios_espia::eventos.append(QStringLiteral("dw_1.") + nombre);
                return rt::Value();
            });
        }
        // The ue_agregar_fila of dw_2 is watched for the same reason: the keys that add a line are
        // expected to go to dw_1, and one sent here would show up in the list.
        for (const char* n : {"ue_agregar_fila", "ue_eliminar_fila"}) {
            const QString nombre = QString::fromLatin1(n);
            w.dw_2()->set_script(nombre, [nombre](const rt::Args&) {
                w_formularios_espia::eventos.append(QStringLiteral("dw_2.") + nombre);
                return rt::Value();
            });
        }
    }
};

} // namespace

// Lets the runtime create the class from its name, which is how the key tests ask abrir for it in
// place of the plain sheet.
RT_REGISTER_CLASS(w_formularios_espia);

TEST_F(Formularios, IsTitledWhileThePeriodIsBeingChosen)
{
    // Filled from inside the chooser's callback. If the chooser never opens or the sheet is not
    // found it stays empty, and the comparison at the end fails.
    QString titulo;
    {
        rt::testing::Answers usuario;
        // The callback runs while the chooser is up, the only moment when the sheet is open and
        // still has no period. Closing the chooser without a choice lets the call that opened it
        // return.
        usuario.drive(QStringLiteral("w_seleccion_de_periodo"), [&](rt::Window& selector) {
            if (rt::Window* hoja = rt::Window::find_open(QStringLiteral("w_periodos_mensuales_formularios")))
                titulo = hoja->title();
            selector.close();
        });
        rt::Window::open(QStringLiteral("w_periodos_mensuales_formularios"));
        // The sheet posts its start instead of running it while it opens, so the chooser appears
        // here and not in Window::open. The Answers object must still be alive at this point.
        rt::Application::process_posted();
    }
    EXPECT_EQ(titulo, QStringLiteral("Formularios"));
    rt::Application::process_posted();
}

TEST_F(Formularios, OpensOnThePeriodChosenWithItsDocumentAndLines)
{
    // The pointer is null when the sheet did not stay open, so it is asserted before anything is
    // read through it.
    w_periodos_mensuales_formularios* w = abrir(k_enero);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->title(), QStringLiteral("Formularios de Enero de 2024"));
    EXPECT_EQ(w->is_periodo_mensual, k_enero);
    ASSERT_EQ(w->dw_1()->row_count(), 1);
    EXPECT_EQ(w->dw_1()->get_item_string(1, u"id_documento_contable"), QStringLiteral("FP01"));
    EXPECT_EQ(w->dw_1()->get_item_string(1, u"form_iva_numero"), QStringLiteral("12345"));
    ASSERT_EQ(w->dw_2()->row_count(), 2);
    EXPECT_EQ(w->dw_2()->get_item_string(1, u"cuenta"), QStringLiteral("A"));
    EXPECT_EQ(w->y(), 0);
    EXPECT_EQ(w->width(), w->il_ancho_dw_1 + 100);
    for (int slot : {1, 2, 11})
        EXPECT_NE(w->uo_botones()->entrada(slot), nullptr);

    // A period without a forms document: one row, no key, no lines.
    Answers usuario;
    // The reply is queued first because the click on button 2 opens the chooser and does not
    // return until it has been answered.
    usuario.respond(QStringLiteral("w_seleccion_de_periodo"), k_marzo);
    User::click(w->uo_botones()->boton(2));
    EXPECT_TRUE(usuario.all_used());
    EXPECT_EQ(w->title(), QStringLiteral("Formularios de Marzo de 2024"));
    ASSERT_EQ(w->dw_1()->row_count(), 1);
    // The single row is not a document: a null key is what tells an empty period from one with a
    // forms document, and row_count alone would give 1 for both.
    EXPECT_TRUE(w->dw_1()->get_item(1, u"id_documento_contable").is_null());
    EXPECT_EQ(w->dw_2()->row_count(), 0);
}

TEST_F(Formularios, WithoutACompanyOrAPeriodTheSheetCloses)
{
    // The company is a global that the rest of the test needs, so it is put back from the
    // fixture's empresa right after this block.
    qz::gs_empresa.clear();
    {
        Answers nadie;
        // The sheet may be closed and destroyed while the queue runs. A weak reference can still
        // be asked about it afterwards, where a plain pointer would dangle.
        rt::WeakRef<rt::Window> w(rt::Window::open(QStringLiteral("w_periodos_mensuales_formularios")));
        rt::Application::process_posted();
        EXPECT_FALSE(w.is_valid()) << "no company: closed, and its posted start dropped without asking";
    }
    qz::gs_empresa = empresa;
    EXPECT_EQ(abrir({}), nullptr) << "the chooser cancelled";
    {
        Answers usuario;
        // Two dialogs in a row: the chooser returns a period that the company does not have, then
        // the message box with this text is answered with button 1.
        usuario.respond(QStringLiteral("w_seleccion_de_periodo"), QStringLiteral("OTRO"))
            .box(QStringLiteral("No se encontró el período en la empresa."), 1);
        rt::WeakRef<rt::Window> w(rt::Window::open(QStringLiteral("w_periodos_mensuales_formularios")));
        rt::Application::process_posted();
        EXPECT_TRUE(usuario.all_used());
        EXPECT_FALSE(w.is_valid()) << "a period of no company: told, and nothing to show";
    }
    // A period not found once one is shown: told, and the period shown stays.
    w_periodos_mensuales_formularios* w = abrir(k_enero);
    ASSERT_NE(w, nullptr);
    Answers usuario;
    usuario.respond(QStringLiteral("w_seleccion_de_periodo"), QStringLiteral("OTRO"))
        .box(QStringLiteral("No se encontró el período en la empresa."), 1);
    // Triggered, not posted, so the chooser and the message have both come and gone when the call
    // returns, and no queue needs draining before the checks.
    w->trigger_event(QStringLiteral("ue_abrir"));
    EXPECT_TRUE(usuario.all_used());
    EXPECT_TRUE(w->is_open());
    EXPECT_EQ(w->title(), QStringLiteral("Formularios de Enero de 2024"));
    EXPECT_EQ(w->is_periodo_mensual, k_enero);
    EXPECT_EQ(w->dw_2()->row_count(), 2);
}

TEST_F(Formularios, FormFieldsAreEditableAndWhiteOnlyWhileThePeriodIsOpen)
{
    w_periodos_mensuales_formularios* w = abrir(k_enero);
    ASSERT_NE(w, nullptr);
    rt::DataWindow& dw = *w->dw_1();
    const QString fondo = QString::number(qz::gl_color_fondo);
    // The tax fields take their protection and background from the row's periodo_abierto. Only "S"
    // opens them; "N", an empty string and null all count as closed, so a row without the flag
    // cannot be edited by accident.
    const struct {
        rt::Value bandera;
        const char* protect;
        // Colours are compared as decimal text. White is 255 + 65280 + 16711680 = 16777215, and
        // the closed colour is the application's own gl_color_fondo.
        QString color;
    } casos[] = {
        {QStringLiteral("S"), "0", QString::number(255 + 256 * 255 + 65536 * 255)},
        {QStringLiteral("N"), "1", fondo},
        {QString(), "1", fondo},
        {rt::Value(), "1", fondo},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.bandera.is_null() ? std::string("nulo") : c.bandera.string_or().toStdString());
        dw.set_item(1, u"periodo_abierto", c.bandera);
        for (const QString& impuesto : k_impuestos)
            for (const QString& campo : k_campos) {
                const QString columna = QStringLiteral("form_") + impuesto + u'_' + campo;
                const rt::DwObject* objeto = dw.definition().object(columna);
                ASSERT_NE(objeto, nullptr) << columna.toStdString();
                const auto valor = [&](const char* propiedad) {
                    // Evaluates the property for row 1 instead of reading its definition, so the
                    // result follows the flag set just above. Without a row the expression would
                    // have no periodo_abierto to look at.
                    return rt::DwProperties::value_at(dw.definition(), *objeto, QString::fromLatin1(propiedad), *dw.data().context(), 1);
                };
                EXPECT_EQ(valor("protect"), QString::fromLatin1(c.protect)) << columna.toStdString();
                EXPECT_EQ(valor("background.color"), c.color) << columna.toStdString();
            }
    }
}

TEST_F(Formularios, TheHeaderNarrowsWithANarrowWindowAndNotWhileMinimized)
{
    w_periodos_mensuales_formularios* w = abrir(k_enero);
    ASSERT_NE(w, nullptr);
    // The designed width, which the sheet keeps in il_ancho_dw_1. The widths below are offsets
    // from it, so the test does not depend on the layout's actual figures.
    const int ancho = w->il_ancho_dw_1;
    const int alto = w->height();
    // The sizes as the runtime hands them to the window, in its units.
    const auto redimensionar = [&](int nuevo) {
        // Fires the event by hand with a width and an unchanged height. The real window keeps its
        // size; only the handler's arithmetic on the header is exercised.
        w->trigger_event(QStringLiteral("resize"), {rt::Value(std::int32_t(nuevo)), rt::Value(std::int32_t(alto))});
    };
    // The two calls sit on either side of the limit: 91 units over the header's width leaves the
    // header alone, 90 over makes the handler set its width.
    redimensionar(ancho + 91);
    EXPECT_EQ(w->dw_1()->width(), ancho) << "wider than the header and a margin: left as it was";
    redimensionar(ancho + 90);
    // Controls are placed in whole pixels: the width comes back within one.
    const int estrecho = w->dw_1()->width();
    EXPECT_NEAR(estrecho, ancho + 20, 5);
    w->set_window_state(rt::WindowState::Minimized);
    // A width that would restore the header if the window were in its normal state. The header
    // must stay as it was, which shows that the state is checked before the size is used.
    redimensionar(ancho + 500);
    EXPECT_EQ(w->dw_1()->width(), estrecho) << "minimized: nothing changes";
    w->set_window_state(rt::WindowState::Normal);
    redimensionar(ancho + 500);
    EXPECT_NEAR(w->dw_1()->width(), ancho, 5) << "wider again: the designed width, not the last narrow one";
    w->set_window_state(rt::WindowState::Normal);
}

TEST_F(Formularios, TheWindowsKeysPostTheirEvents)
{
    // The second argument names the class to open, so this sheet runs the real key handling but
    // with recording events.
    w_periodos_mensuales_formularios* w = abrir(k_enero, QStringLiteral("w_formularios_espia"));
    ASSERT_NE(w, nullptr);
    espiar(*w);
    const struct {
        int vk;
        int banderas;
        // Every expected string starts with the marker because the window posts what it does and
        // fires nothing directly. A bare "|" means the key was taken to mean nothing: F7 alone
        // applies a template and with Shift saves one, but with Control it does neither.
        const char* esperados;
    } casos[] = {
        {Keyboard::F1 + 10, 0, "| ue_salvar"},
        {Keyboard::F1 + 10, Keyboard::FlagControl, "| ue_salvar"},
        {Keyboard::F1 + 3, Keyboard::FlagShift, "| dw_1.ue_agregar_fila"},
        {Keyboard::F1 + 11, 3, "| ue_imprimir"},
        {Keyboard::F1 + 5, 0, "| ue_anular"},
        {Keyboard::F1 + 6, 0, "| ue_plantilla_aplicar"},
        {Keyboard::F1 + 6, Keyboard::FlagShift, "| ue_plantilla_guardar"},
        {Keyboard::F1 + 6, Keyboard::FlagControl, "|"},
        {Keyboard::F1 + 6, 3, "|"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.vk << " con " << c.banderas);
        w_formularios_espia::eventos.clear();
        // Calls the window's handler directly, without a focused control in between, so the lines'
        // own key handling plays no part in these results.
        w->handle_key(c.vk, c.banderas);
        w_formularios_espia::eventos.append(QStringLiteral("|"));
        rt::Application::process_posted();
        EXPECT_EQ(w_formularios_espia::eventos.join(u' '), QString::fromLatin1(c.esperados));
    }
}

TEST_F(Formularios, TheLinesKeysFireOrPostTheirEventsInOrder)
{
    w_periodos_mensuales_formularios* w = abrir(k_enero, QStringLiteral("w_formularios_espia"));
    ASSERT_NE(w, nullptr);
    espiar(*w);
    const struct {
        int qt_key;
        Qt::KeyboardModifiers modificadores;
        // Keys reported as held by Keyboard, set apart from the modifiers that travel with the Qt
        // event. A case that needs both has to give both.
        QList<int> sostenidas;
        // The place of the marker is part of the contract. F7 in the lines fires its event at
        // once, while the window's handler posts it; F11 and F12 are posted in both. Control+Q
        // with F9 held does two things in order, choosing a document first and closing only when
        // the queue runs, yet Control+PageDown with F9 held moves on without choosing.
        const char* esperados;
    } casos[] = {
        {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, {Keyboard::Control}, "dw_2.ue_eliminar_fila |"},
        {Qt::Key_B, Qt::ControlModifier, {Keyboard::Control}, "ue_cambio_version_cxx |"},
        {Qt::Key_PageDown, Qt::ControlModifier, {Keyboard::Control, Keyboard::F1 + 8}, "ue_documento_proximo |"},
        {Qt::Key_PageUp, Qt::ControlModifier, {Keyboard::Control}, "ue_documento_anterior |"},
        {Qt::Key_Q, Qt::ControlModifier, {Keyboard::Control, Keyboard::F1 + 8}, "ue_seleccionar_documento | ue_cerrar"},
        {Qt::Key_F4, Qt::NoModifier, {}, "| dw_1.ue_agregar_fila"},
        {Qt::Key_Plus, Qt::KeypadModifier, {}, "| dw_1.ue_agregar_fila"},
        {Qt::Key_F6, Qt::NoModifier, {}, "| ue_anular"},
        {Qt::Key_F7, Qt::NoModifier, {}, "ue_plantilla_aplicar |"},
        {Qt::Key_F7, Qt::ShiftModifier, {}, "ue_plantilla_guardar |"},
        {Qt::Key_F7, Qt::ControlModifier, {}, "|"},
        {Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier, {}, "|"},
        {Qt::Key_F9, Qt::NoModifier, {Keyboard::F1 + 8}, "ue_seleccionar_documento |"},
        {Qt::Key_F11, Qt::NoModifier, {}, "| ue_salvar"},
        {Qt::Key_F12, Qt::NoModifier, {}, "| ue_imprimir"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperados);
        // Each case starts from the same cell, because an earlier key may have moved the focus or
        // the column.
        en_celda(*w, 1, QStringLiteral("cuenta"));
        w_formularios_espia::eventos.clear();
        for (int vk : c.sostenidas)
            Keyboard::press(vk);
        tecla(*w, c.qt_key, c.modificadores);
        // Held keys are global state. One left down here would change the meaning of the next
        // case's key.
        Keyboard::release_all();
        EXPECT_EQ(w_formularios_espia::eventos.join(u' '), QString::fromLatin1(c.esperados));
    }
}

TEST_F(Formularios, EnterMovesOnAndRewritesTheDebitAsTheLineAsks)
{
    w_periodos_mensuales_formularios* w = abrir(k_enero);
    ASSERT_NE(w, nullptr);
    rt::DataWindow& l = *w->dw_2();
    const rt::Value nulo;
    const struct {
        const char* nombre;
        int fila;
        const char* columna;
        const char* texto; // typed over the cell; null: left as it is
        // The stored cantidad decides what Enter in debe does. With 200.00 there and 150.00 typed
        // on the last line, debe and cantidad become 150.00, haber is emptied and a third line is
        // added. With cantidad null or zero, 150.00 is simply accepted, haber keeps its 0.00 and
        // the caret goes on to haber.
        rt::Value cantidad;
        int filas_despues;
        // An empty string stands for null and "0.00" for a stored zero. The difference matters: a
        // rewritten debit empties haber, while a plain Tab leaves its zero.
        const char* debe; // of the row afterwards ("" empty)
        const char* haber;
        const char* cantidad_despues;
        const char* columna_despues;
    } casos[] = {
        {"cuenta moves on as Tab", 1, "cuenta", nullptr, nulo, 2, "100.00", "0.00", "", "debe"},
        {"haber, not last: Tab", 1, "haber", nullptr, nulo, 2, "100.00", "0.00", "", "cantidad"},
        {"haber, last: a new line", 2, "haber", nullptr, nulo, 3, "0.00", "100.00", "", "cuenta"},
        {"debe over an amount, last", 2, "debe", "150.00", rt::Value(rt::Decimal::parse(u"200.00").value()), 3, "150.00", "", "150.00", "cuenta"},
        {"debe over no amount: only Tab's own acceptance", 1, "debe", "150.00", nulo, 2, "150.00", "0.00", "", "haber"},
        {"debe over a zero amount", 1, "debe", "150.00", rt::Value(rt::Decimal(0)), 2, "150.00", "0.00", "0.00", "haber"},
        {"debe blanked, last: emptied, no line", 2, "debe", "", nulo, 2, "", "100.00", "", "haber"},
        {"debe not an amount changes nothing", 1, "debe", "abc", rt::Value(rt::Decimal::parse(u"200.00").value()), 2, "100.00", "0.00", "200.00", "debe"},
        {"debe with its thousands grouped, last", 2, "debe", "1,150.00", rt::Value(rt::Decimal::parse(u"200.00").value()), 3, "1150.00", "", "1150.00", "cuenta"},
        {"debe with a comma no grouping allows changes nothing", 1, "debe", "12,34", rt::Value(rt::Decimal::parse(u"200.00").value()), 2, "100.00", "0.00", "200.00", "debe"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Answers nadie;
        // Reloads the two stored lines and so throws away the edits and added rows of the case
        // before. Each case begins with 100.00 in the debit of row 1 and 100.00 in the credit of
        // row 2.
        ASSERT_EQ(w->dw_2()->retrieve({QStringLiteral("FP01")}), 2);
        if (!c.cantidad.is_null())
            l.set_item(c.fila, u"cantidad", c.cantidad);
        en_celda(*w, c.fila, QString::fromLatin1(c.columna));
        // A null texto leaves the cell's edit text alone; an empty one blanks it. The two are
        // different cases, since a blanked debit is stored as null and adds no line even on the
        // last row.
        if (c.texto)
            l.set_text(QString::fromLatin1(c.texto));
        User::key(l, Qt::Key_Return);
        rt::Application::process_posted();
        EXPECT_EQ(l.row_count(), c.filas_despues);
        const auto texto = [&](const char16_t* col) {
            // Reads the row that was edited, not the current one, because Enter may have moved on
            // to a new line. Amounts are brought to two decimals so that 150 and 150.00 compare
            // equal.
            const std::optional<rt::Decimal> d = l.get_item_decimal(c.fila, col);
            return d ? d->rescaled(2).to_string() : QString();
        };
        EXPECT_EQ(texto(u"debe"), QString::fromLatin1(c.debe));
        EXPECT_EQ(texto(u"haber"), QString::fromLatin1(c.haber));
        EXPECT_EQ(texto(u"cantidad"), QString::fromLatin1(c.cantidad_despues));
        EXPECT_EQ(l.get_column_name(), QString::fromLatin1(c.columna_despues));
        // A refused text stays in its cell for correction: put the stored one back to go on.
        if (qstrcmp(c.columna, c.columna_despues) == 0)
            l.set_text(l.get_item_string(c.fila, QString::fromLatin1(c.columna)));
    }
}

TEST_F(Formularios, F5PutsWhatTheOtherLinesNeedOnTheSideThatBalances)
{
    const struct {
        const char* nombre;
        const char* debe1; // row 1's debit; row 2 stays a credit of 100
        const char* debe3; // a third line, the current one
        const char* haber3;
        const char* columna;
        // F5 takes the other lines only. With a debit of 350.00 in row 1 and the credit of 100.00
        // in row 2, 250.00 is lacking on the credit side, so it goes to haber even if the caret
        // was in debe. A 999.00 already in the current line changes nothing in that sum. When the
        // others balance, the result is a zero debit.
        const char* lado; // "": F5 does nothing there
        const char* monto;
    } casos[] = {
        {"the entry lacks credits", "350.00", "0", "0", "debe", "haber", "250.00"},
        {"the entry lacks debits", "0", "0", "0", "haber", "debe", "100.00"},
        {"balanced: a zero debit", "100.00", "0", "0", "haber", "debe", "0.00"},
        {"the current line's own debit is left out", "350.00", "999.00", "0", "debe", "haber", "250.00"},
        {"and so is its credit", "0", "0", "40.00", "haber", "debe", "100.00"},
        {"in the account", "350.00", "0", "0", "cuenta", "", ""},
        {"in the amount figure", "350.00", "0", "0", "cantidad", "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A fresh sheet for each case, so no amount placed by F5 is carried into the next sum.
        w_periodos_mensuales_formularios* w = abrir(k_enero);
        ASSERT_NE(w, nullptr);
        rt::DataWindow& l = *w->dw_2();
        l.set_item(1, u"debe", rt::Decimal::parse(QString::fromLatin1(c.debe1)).value());
        // Zero as the position appends the row at the end; the number returned is used from here
        // on as the current line.
        const int fila = l.insert_row(0);
        l.set_item(fila, u"debe", rt::Decimal::parse(QString::fromLatin1(c.debe3)).value());
        l.set_item(fila, u"haber", rt::Decimal::parse(QString::fromLatin1(c.haber3)).value());
        en_celda(*w, fila, QString::fromLatin1(c.columna));
        // Both sides joined in one string, so that a change to either shows up in the cases where
        // F5 must do nothing.
        const QString antes = l.get_item_string(fila, u"debe") + u'/' + l.get_item_string(fila, u"haber");
        Keyboard::press(Keyboard::F1 + 4);
        User::key(l, Qt::Key_F5);
        Keyboard::release_all();
        rt::Application::process_posted();
        const QString lado = QString::fromLatin1(c.lado);
        if (lado.isEmpty()) {
            EXPECT_EQ(l.get_column_name(), QString::fromLatin1(c.columna));
            EXPECT_EQ(l.get_item_string(fila, u"debe") + u'/' + l.get_item_string(fila, u"haber"), antes);
        } else {
            const QString otro = lado == u"debe" ? QStringLiteral("haber") : QStringLiteral("debe");
            EXPECT_EQ(l.get_column_name(), lado);
            EXPECT_EQ(l.get_text(), QString::fromLatin1(c.monto));
            // A missing amount becomes -1.00, which no case expects, so a null on the balancing
            // side fails the comparison without breaking the test.
            EXPECT_EQ(l.get_item_decimal(fila, lado).value_or(rt::Decimal(-1)).rescaled(2).to_string(), QString::fromLatin1(c.monto));
            EXPECT_TRUE(l.get_item(fila, otro).is_null()) << "the other side is emptied";
            EXPECT_TRUE(w_periodos_mensuales_formularios::por_aplicar(l).is_zero()) << "the entry balances";
        }
        // Emptying both buffers drops the pending edits. Otherwise close would stop to ask about
        // losing them, and no answer is queued here.
        w->dw_1()->reset();
        l.reset();
        w->close();
    }
}

TEST_F(Formularios, ASavedEditWritesTheLinesAndTheFormsTogether)
{
    w_periodos_mensuales_formularios* w = abrir(k_enero);
    ASSERT_NE(w, nullptr);
    rt::DataWindow& l = *w->dw_2();
    w->dw_1()->set_item(1, u"form_isr1_numero", QStringLiteral("778899"));
    // A new pair of lines: C 25 against A's debit.
    en_celda(*w, 2, QStringLiteral("haber"));
    // Enter in haber on the last line adds the third row and puts the caret in its cuenta, which
    // is why the account can be typed straight away.
    User::key(l, Qt::Key_Return);
    ASSERT_EQ(l.row_count(), 3);
    EXPECT_EQ(l.get_column_name(), QStringLiteral("cuenta"));
    User::type(l, QStringLiteral("C"));
    en_celda(*w, 3, QStringLiteral("haber"));
    l.set_text(QStringLiteral("25"));
    l.accept_text();
    // The new credit of 25 is matched by raising the debit of row 1 from 100 to 125. Without this
    // the save would be refused because the document does not balance.
    l.set_item(1, u"debe", rt::Decimal(125));
    Answers usuario;
    // F11 only posts the save, so nothing is written until the queue runs. The Answers object has
    // no replies queued: a good save is expected to ask and tell nothing.
    User::key(l, Qt::Key_F11);
    rt::Application::process_posted();
    EXPECT_TRUE(usuario.all_used());
    // The modified marks must be gone from both buffers after a save, or the same rows would be
    // written again and closing would ask about them.
    EXPECT_EQ(w->dw_1()->modified_count() + l.modified_count(), 0);
    EXPECT_EQ(leer(QStringLiteral("SELECT form_isr1_numero FROM documentos_contables WHERE id_documento_contable = 'FP01'")),
              QStringLiteral("778899"));
    EXPECT_EQ(leer(QStringLiteral("SELECT COUNT(*) || ':' || SUM(debe) || ':' || SUM(haber) FROM detalles_de_documentos "
                                  "WHERE idf_documento_contable = 'FP01'")),
              QStringLiteral("3:125.00:125.00"));
    // The user types the account's code, C, but the line stores the account's key, CC. The
    // translation happens on the way to the database.
    EXPECT_EQ(leer(QStringLiteral("SELECT idf_cuenta_contable FROM detalles_de_documentos WHERE idf_documento_contable = 'FP01' "
                                  "AND linea = 3")),
              QStringLiteral("CC"));
}

// A forms document whose type goes to the purchases book carries, once saved, the VAT its lines
// move on the VAT accounts, as every save of a document takes it.
TEST_F(Formularios, AFormsDocumentOfAVatBookTakesItsLinesVatWhenSaved)
{
    // Both settings are made before the sheet opens. The type's libro sends the document to a VAT
    // book and the account's iva_fiscal marks the lines that count as VAT.
    ejecutar(QStringLiteral("UPDATE tipos_de_documento SET libro = 'C' WHERE id_tipo_de_documento = 'TF'"));
    ejecutar(QStringLiteral("UPDATE cuentas_contables SET iva_fiscal = 'C' WHERE id_cuenta_contable = 'CA'"));
    w_periodos_mensuales_formularios* w = abrir(k_enero);
    ASSERT_NE(w, nullptr);
    w->dw_1()->set_item(1, u"form_isr1_numero", QStringLiteral("778899"));
    Answers usuario;
    User::key(*w->dw_2(), Qt::Key_F11);
    rt::Application::process_posted();
    EXPECT_TRUE(usuario.all_used());
    EXPECT_EQ(leer(QStringLiteral("SELECT iva FROM documentos_contables WHERE id_documento_contable = 'FP01'")), QStringLiteral("100.00"));
}

TEST_F(Formularios, BadEditsAreRefusedWithNothingWrittenAndKept)
{
    const struct {
        const char* nombre;
        const char* periodo;
        // Each edit touches a single row, which the check on the modified counts relies on: even
        // the inserted line, with two items set, counts as one.
        std::function<void(w_periodos_mensuales_formularios&)> editar;
        const char* mensaje;
    } casos[] = {
        {"debits and credits differ", "P01",
         [](w_periodos_mensuales_formularios& w) { w.dw_2()->set_item(1, u"debe", rt::Decimal(90)); },
         "El documento no cuadra: los cargos y los abonos difieren en -10.00."},
        {"an account not in the chart", "P01",
         [](w_periodos_mensuales_formularios& w) { w.dw_2()->set_item(1, u"cuenta", QStringLiteral("Z")); },
         "La cuenta \"Z\" de la línea 1 no está en la nomenclatura de la empresa."},
        {"a period without a forms document", "P03",
         [](w_periodos_mensuales_formularios& w) { w.dw_1()->set_item(1, u"form_iva_numero", QStringLiteral("1")); },
         "El período no tiene documento de formularios; no se pueden grabar los cambios."},
        // The document writer's own rules.
        {"an account with subaccounts", "P01",
         [](w_periodos_mensuales_formularios& w) { w.dw_2()->set_item(1, u"cuenta", QStringLiteral("C")); },
         "La cuenta C de la línea 1 tiene subcuentas: los montos van en sus subcuentas."},
        {"a line without an amount", "P01",
         [](w_periodos_mensuales_formularios& w) {
             const int fila = w.dw_2()->insert_row(0);
             w.dw_2()->set_item(fila, u"cuenta", QStringLiteral("B"));
             w.dw_2()->set_item(fila, u"debe", rt::Decimal(0));
         },
         "La línea 3 no tiene monto ni en el debe ni en el haber."},
        {"a line on both sides", "P01",
         [](w_periodos_mensuales_formularios& w) { w.dw_2()->set_item(1, u"haber", rt::Decimal(100)); },
         "La línea 1 tiene monto en el debe y en el haber: cada línea va a un solo lado."},
    };
    // C becomes a header account.
    ejecutar(QStringLiteral("INSERT INTO cuentas_contables (id_cuenta_contable, idf_empresa, cuenta, nombre, nivel, "
                            "idf_tipo_de_cuenta, idf_cuenta_padre) SELECT 'CC1', idf_empresa, 'C.1', 'Subcuenta de C', 2, "
                            "idf_tipo_de_cuenta, 'CC' FROM cuentas_contables WHERE id_cuenta_contable = 'CC'"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        w_periodos_mensuales_formularios* w = abrir(QString::fromLatin1(c.periodo));
        ASSERT_NE(w, nullptr);
        c.editar(*w);
        Answers usuario;
        // The text has to be the one for this rule, so an edit refused for some other reason does
        // not pass the case.
        usuario.box(QString::fromUtf8(c.mensaje), 1);
        EXPECT_EQ(w->of_salvar(), -1);
        EXPECT_TRUE(usuario.all_used());
        EXPECT_EQ(w->dw_1()->modified_count() + w->dw_2()->modified_count(), 1) << "the edit stays";
        // Runs over the whole table without a WHERE, so a stray write to another document's lines
        // would change the sum as well. The alias l is needed by the qualified column in MIN.
        EXPECT_EQ(leer(QStringLiteral("SELECT SUM(debe) || '/' || MIN(l.idf_cuenta_contable) FROM detalles_de_documentos l")),
                  QStringLiteral("200.00/CA"));
        w->dw_1()->reset();
        w->dw_2()->reset();
        w->close();
    }
}

TEST_F(Formularios, ASaveFailingHalfWayStoresNothingAndKeepsTheEdits)
{
    w_periodos_mensuales_formularios* w = abrir(k_enero);
    ASSERT_NE(w, nullptr);
    // The debit is set to the value it already has, keeping the document balanced so that the save
    // gets past its own checks and reaches the database.
    w->dw_2()->set_item(1, u"debe", rt::Decimal(100));
    // The trace to look for afterwards: the stored cantidad was null, so a 7 found there would
    // mean that the lines stayed written without their header.
    w->dw_2()->set_item(1, u"cantidad", rt::Decimal(7));
    // The lines go in; the header then breaks the database's limits.
    w->dw_1()->set_item(1, u"form_iva_numero", QString(40, u'9'));
    Answers usuario;
    // Only the button is given, because the text comes from the database; the title is checked
    // below instead.
    usuario.box(1);
    EXPECT_EQ(w->of_salvar(), -1);
    EXPECT_TRUE(usuario.all_used());
    EXPECT_EQ(usuario.boxes().value(0).title, QStringLiteral("Error de base de datos"));
    EXPECT_EQ(leer(QStringLiteral("SELECT cantidad FROM detalles_de_documentos WHERE id_detalle_de_documento = 'FP01-1'")),
              QStringLiteral("<nulo>"))
        << "the lines written before the failure were rolled back";
    // The marks must survive the failure. If those of the lines were cleared once they had been
    // written, the rollback would undo them in the database and a second save would skip them.
    EXPECT_EQ(w->dw_1()->modified_count(), 1);
    EXPECT_EQ(w->dw_2()->modified_count(), 1);
    // The close question still guards them; No keeps the sheet.
    Answers pregunta;
    // Button 2 is No and also the default, so pressing Enter without reading does not lose the
    // edits. The close must then report false.
    pregunta.box(w_periodos_mensuales_formularios::k_perder, 2);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(pregunta.all_used());
    EXPECT_EQ(pregunta.boxes().value(0).default_button, 2);
}

TEST_F(Formularios, APeriodClosedElsewhereBeforeTheSaveRefusesIt)
{
    w_periodos_mensuales_formularios* w = abrir(k_enero);
    ASSERT_NE(w, nullptr);
    w->dw_1()->set_item(1, u"form_iva_descr", QStringLiteral("Declaración de enero"));
    {
        // A second connection plays the other user. Its change has to be committed, as the sheet's
        // connection could not see it otherwise. The sheet still shows the period as open, so the
        // save can refuse only by looking at the stored state.
        auto otra = conexion.database().connect();
        ASSERT_TRUE(otra);
        ASSERT_EQ(otra->execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'N' WHERE id_periodo_mensual = ?"),
                                {k_enero}),
                  0);
        ASSERT_EQ(otra->commit(), 0);
    }
    Answers usuario;
    usuario.box(w_periodos_mensuales_formularios::k_cerrado, 1);
    EXPECT_EQ(w->of_salvar(), -1);
    EXPECT_TRUE(usuario.all_used());
    EXPECT_EQ(leer(QStringLiteral("SELECT form_iva_descr FROM documentos_contables WHERE id_documento_contable = 'FP01'")),
              QStringLiteral("<nulo>"));
    EXPECT_EQ(w->dw_1()->modified_count(), 1);
}

TEST_F(Formularios, AClosedPeriodsLinesAndDocumentCannotBeChanged)
{
    w_periodos_mensuales_formularios* w = abrir(k_febrero);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->dw_2()->describe(QStringLiteral("datawindow.readonly")), QStringLiteral("yes"));
    rt::DataWindow& l = *w->dw_2();
    // No replies queued: the refused keys and calls are expected to pass without a message or a
    // question.
    Answers nadie;
    l.set_focus();
    ASSERT_EQ(l.set_row(2), 1);
    User::key(l, Qt::Key_Return);
    Keyboard::press(Keyboard::F1 + 4);
    User::key(l, Qt::Key_F5);
    Keyboard::release_all();
    Keyboard::press(Keyboard::Control);
    User::key(l, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    Keyboard::release_all();
    // The read-only lines stop only the keyboard. The delete and the void are called directly here
    // to show that they check the period themselves and do not count on a disabled button.
    w->of_eliminar_documento();
    w->dw_1()->trigger_event(QStringLiteral("ue_anular_documento"));
    rt::Application::process_posted();
    EXPECT_EQ(l.row_count(), 2);
    // The four counts are added up, so a single row changed or deleted in either buffer makes the
    // sum differ from zero.
    EXPECT_EQ(l.modified_count() + l.deleted_count() + w->dw_1()->modified_count() + w->dw_1()->deleted_count(), 0);
}

TEST_F(Formularios, DeletingTheDocumentPassesEachCheckThenSavesHeaderAndLines)
{
    // A second document for FP01 to be applied to. Its secuencia_mes_fiscal of 7 is the number
    // that the refusal later shows in brackets.
    ejecutar(QStringLiteral("INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, "
                            "secuencia_mes_fiscal, idf_tipo_de_documento, fecha) VALUES ('D7', ?, 'P01', 7, 'T1', '2024-01-15')"),
             {empresa});
    w_periodos_mensuales_formularios* w = abrir(k_enero);
    ASSERT_NE(w, nullptr);
    // Gives "headers/lines" of FP01 as stored, such as "1/2". It selects from rdb$database,
    // Firebird's one-row table, so both counts come back in one row even when they are zero.
    const auto quedan = [&] {
        return leer(QStringLiteral("SELECT (SELECT COUNT(*) FROM documentos_contables WHERE id_documento_contable = 'FP01') || '/' || "
                                   "(SELECT COUNT(*) FROM detalles_de_documentos WHERE idf_documento_contable = 'FP01') "
                                   "FROM rdb$database"));
    };
    {
        SCOPED_TRACE("a user without the right");
        qz::gs_usuario = QStringLiteral("Ana");
        // Replaces the global function for this block only; the override ends with its scope. The
        // answer "3" is refused here, while "2" further down lets the user through to the
        // question.
        FunctionOverride derecho(QStringLiteral("f_derecho_de_usuario"), [](const rt::Args&) { return rt::Value(QStringLiteral("3")); });
        Answers usuario;
        usuario.box(QStringLiteral("Solamente el administrador o usuarios con derecho pueden eliminar documentos"), 1);
        w->of_eliminar_documento();
        EXPECT_TRUE(usuario.all_used());
    }
    {
        SCOPED_TRACE("a document others are applied against");
        qz::gs_usuario = QStringLiteral("Administrador");
        ejecutar(QStringLiteral("INSERT INTO aplicaciones_de_documentos (id_aplicacion_de_documento, idf_empresa, "
                                "idf_documento_contable, idf_documento_aplicado) VALUES ('AP1', ?, 'FP01', 'D7')"),
                 {empresa});
        Answers usuario;
        usuario.box(QStringLiteral("Este documento tiene detalles de aplicaciones (7) y por ello no se puede borrar"), 1);
        w->of_eliminar_documento();
        EXPECT_TRUE(usuario.all_used());
        EXPECT_EQ(usuario.boxes().value(0).icon, rt::Icon::StopSign);
        // Removed so that the next steps get past this check and reach the question.
        ejecutar(QStringLiteral("DELETE FROM aplicaciones_de_documentos"));
    }
    {
        SCOPED_TRACE("the question answered No");
        qz::gs_usuario = QStringLiteral("Ana");
        FunctionOverride derecho(QStringLiteral("f_derecho_de_usuario"), [](const rt::Args&) { return rt::Value(QStringLiteral("2")); });
        Answers usuario;
        usuario.box(k_eliminar, 2);
        w->of_eliminar_documento();
        // Drained after the No as well, so that a save posted in spite of the answer would do its
        // work before the rows are counted.
        rt::Application::process_posted();
        EXPECT_TRUE(usuario.all_used());
        EXPECT_EQ(usuario.boxes().value(0).title, QStringLiteral("Eliminar documento"));
        EXPECT_EQ(usuario.boxes().value(0).default_button, 2);
        EXPECT_EQ(w->dw_1()->deleted_count() + w->dw_2()->deleted_count(), 0);
    }
    EXPECT_EQ(quedan(), QStringLiteral("1/2"));
    {
        SCOPED_TRACE("from the keyboard, answered Yes");
        qz::gs_usuario = QStringLiteral("admin");
        // Reached through the header's event with this origin, the question carries the title
        // "Pregunta" where the direct call showed "Eliminar documento".
        w->is_origen = QStringLiteral("T");
        Answers usuario;
        usuario.box(k_eliminar, 1);
        w->dw_1()->trigger_event(QStringLiteral("ue_eliminar"));
        // Checked before the queue runs: the lines are in the delete buffer, and the posted save
        // then removes them together with the header.
        EXPECT_EQ(w->dw_2()->deleted_count(), 2) << "the lines wait to be deleted with the header";
        rt::Application::process_posted();
        EXPECT_TRUE(usuario.all_used());
        EXPECT_EQ(usuario.boxes().value(0).title, QStringLiteral("Pregunta"));
    }
    EXPECT_EQ(quedan(), QStringLiteral("0/0"));
    ASSERT_EQ(w->dw_1()->row_count(), 1) << "the period is shown again, now without a document";
    EXPECT_TRUE(w->dw_1()->get_item(1, u"id_documento_contable").is_null());
    EXPECT_EQ(w->dw_2()->row_count(), 0);
}

TEST_F(Formularios, VoidingTheDocumentAsksNothingAndLeavesItPendingUntilSaved)
{
    // Gives both withholdings an amount, so that the zeros found after the void prove that they
    // were cleared and not merely never set.
    ejecutar(QStringLiteral("UPDATE documentos_contables SET retencion_isr = 12.50, retencion_iva = 7.25 WHERE id_documento_contable = 'FP01'"));
    w_periodos_mensuales_formularios* w = abrir(k_enero);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->dw_1()->set_row(1), 1);
    Answers usuario;
    w->dw_1()->trigger_event(QStringLiteral("ue_anular_documento"));
    EXPECT_TRUE(usuario.shown().isEmpty());
    EXPECT_EQ(w->dw_2()->row_count(), 0);
    EXPECT_EQ(w->dw_2()->deleted_count(), 2);
    EXPECT_EQ(w->dw_1()->get_item_string(1, u"estado_del_documento"), QStringLiteral("N"));
    // A null amount is read as 1 and fails: the void must store a zero, not empty the column.
    EXPECT_EQ(w->dw_1()->get_item_decimal(1, u"valor").value_or(rt::Decimal(1)).is_zero(), true);
    EXPECT_EQ(leer(QStringLiteral("SELECT estado_del_documento FROM documentos_contables WHERE id_documento_contable = 'FP01'")),
              QStringLiteral("A"))
        << "nothing saved yet";
    // Taken before the save, since the log line is expected to name the document by this number.
    const QString numero = w->dw_1()->get_item_string(1, u"numero");
    // Has to exist before the save so that the entry written by it is captured.
    RegistroDePrueba registro;
    EXPECT_EQ(w->of_salvar(), 1);
    EXPECT_TRUE(registro.text().contains(QStringLiteral("; anuló los documentos %1").arg(numero))) << registro.text().toStdString();
    // One string for the whole voided state: estado N, the three amounts at 0.00 and no lines. The
    // header itself stays, unlike in a delete.
    EXPECT_EQ(leer(QStringLiteral("SELECT estado_del_documento || '/' || valor || '/' || retencion_isr || '/' || retencion_iva || '/' || "
                                  "(SELECT COUNT(*) FROM detalles_de_documentos "
                                  "WHERE idf_documento_contable = 'FP01') FROM documentos_contables WHERE id_documento_contable = 'FP01'")),
              QStringLiteral("N/0.00/0.00/0.00/0"));
}

TEST_F(Formularios, TheBarAndF6ReachTheVoidAndTheBarTheDelete)
{
    const struct {
        const char* nombre;
        // Three ways to ask for the same void. Their outcome is checked by the same lines below,
        // so a new way only needs a new entry.
        std::function<void(w_periodos_mensuales_formularios&)> pedir;
    } anulaciones[] = {
        {"the void button", [](w_periodos_mensuales_formularios& w) { User::click(w.uo_botones()->boton(4)); }},
        {"F6 in the lines", [](w_periodos_mensuales_formularios& w) { User::key(*w.dw_2(), Qt::Key_F6); }},
        {"F6 in the header", [](w_periodos_mensuales_formularios& w) { User::key(*w.dw_1(), Qt::Key_F6); }},
    };
    for (const auto& c : anulaciones) {
        SCOPED_TRACE(c.nombre);
        w_periodos_mensuales_formularios* w = abrir(k_enero);
        ASSERT_NE(w, nullptr);
        en_celda(*w, 1, QStringLiteral("cuenta"));
        Answers usuario;
        c.pedir(*w);
        // The key posts its event, so the void has not necessarily happened when pedir returns.
        rt::Application::process_posted();
        EXPECT_TRUE(usuario.shown().isEmpty()) << "a void asks nothing";
        EXPECT_EQ(w->dw_2()->deleted_count(), 2);
        EXPECT_EQ(w->dw_1()->get_item_string(1, u"estado_del_documento"), QStringLiteral("N"));
        w->dw_1()->reset();
        w->dw_2()->reset();
        w->close();
    }
    w_periodos_mensuales_formularios* w = abrir(k_enero);
    ASSERT_NE(w, nullptr);
    {
        SCOPED_TRACE("the delete button");
        en_celda(*w, 1, QStringLiteral("cuenta"));
        Answers usuario;
        usuario.box(k_eliminar, 2);
        User::click(w->uo_botones()->boton(3));
        rt::Application::process_posted();
        EXPECT_TRUE(usuario.all_used());
        // The button must lead to the delete by one path only; two handlers answering the same
        // click would ask twice.
        EXPECT_EQ(usuario.shown().size(), 1) << "asked once";
        EXPECT_EQ(w->dw_1()->modified_count() + w->dw_1()->deleted_count() + w->dw_2()->deleted_count(), 0);
    }
    {
        SCOPED_TRACE("the void, then saved");
        Answers usuario;
        User::click(w->uo_botones()->boton(4));
        EXPECT_EQ(w->dw_2()->deleted_count(), 2);
        // Saving leaves nothing pending, so the change of period below can go straight to the
        // chooser.
        EXPECT_EQ(w->of_salvar(), 1);
        EXPECT_EQ(leer(QStringLiteral("SELECT estado_del_documento FROM documentos_contables WHERE id_documento_contable = 'FP01'")),
                  QStringLiteral("N"));
    }
    // Nothing to delete or void: a closed period, or one without a document.
    for (const QString& periodo : {k_febrero, k_marzo}) {
        SCOPED_TRACE(periodo.toStdString());
        Answers usuario;
        usuario.respond(QStringLiteral("w_seleccion_de_periodo"), periodo);
        User::click(w->uo_botones()->boton(2));
        // The buttons follow the period shown: they were usable for January and must go dead once
        // February, closed, or March, without a document, is loaded.
        EXPECT_FALSE(w->uo_botones()->boton(3)->isEnabled());
        EXPECT_FALSE(w->uo_botones()->boton(4)->isEnabled());
    }
}

TEST_F(Formularios, TheVersionPopupMarksTheDocumentToBeSaved)
{
    w_periodos_mensuales_formularios* w = abrir(k_enero);
    ASSERT_NE(w, nullptr);
    rt::DataWindow& dw = *w->dw_1();
    const struct {
        const char* elegido;
        // The text stored in version_cxx, not the label of the menu entry. "Sin versión" comes
        // between the two versions so that the mark is seen to be removed and then set again.
        const char* marca; // "" empty
    } casos[] = {{"Versión 1", "1"}, {"Sin versión", ""}, {"Versión 2", "2"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.elegido);
        // The choice is queued before the click, because the popup opens inside the click and
        // holds it until an entry is taken.
        User::choose_in_popup(QString::fromUtf8(c.elegido));
        User::click(dw, 1, QStringLiteral("version_cxx"), Qt::RightButton);
        EXPECT_EQ(dw.get_item_string(1, u"version_cxx"), QString::fromLatin1(c.marca));
    }
    Answers nadie;
    // The popup's mark is the only change made, so the stored 2, the last of the three choices,
    // shows that choosing from the menu alone is enough to have the document written.
    EXPECT_EQ(w->of_salvar(), 1);
    EXPECT_EQ(leer(QStringLiteral("SELECT version_cxx FROM documentos_contables WHERE id_documento_contable = 'FP01'")),
              QStringLiteral("2"));
}
