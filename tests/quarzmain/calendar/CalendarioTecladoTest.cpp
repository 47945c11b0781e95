/*
 * Sends keys, clicks and typed text to the open grid and to the date field, then checks the date,
 * the focus and the event log. Keys in the grid tell the window of a new date, a date typed in the
 * field tells the control, and a click tells both. Choosing a day with Enter and moving the focus
 * after a month step are posted, so they show only after rt::Application::process_posted(). Tests
 * therefore read the log before and after that call where the order matters.
 */
#include "CalendarioTest.h"

#include "calendar/u_ddcal_campo.h"
#include "calendar/u_ddcal_campo_edit.h"
#include "calendar/u_ddcal_grilla.h"
#include "calendar/u_ddcal_texto.h"
#include "calendar/u_ddcal_vista_mes.h"
#include "core/Application.h"
#include "testing/User.h"
#include "win/Keyboard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QScrollBar>
#include <QToolButton>

namespace {

QString ventana(const QDate& d) { return QStringLiteral("ventana ue_cambio_fecha ") + d.toString(QStringLiteral("dd/MM/yyyy")); }
QString control(const QDate& d) { return QStringLiteral("control ue_cambio_fecha ") + d.toString(QStringLiteral("dd/MM/yyyy")); }
// A choice has its own event, apart from the date change, so the log can tell moving to a day from
// picking it.
QString elegida(const QDate& d) { return QStringLiteral("control ue_seleccionar ") + d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

// March 2025 begins on a Saturday: day 1 is cell 7, day 31 cell 37; cells 1-6 and 38-42 are empty.
TEST_F(CalendarioTest, FlechasMuevenElDiaSinSalirDelMes)
{
    struct Case { int desde; Qt::Key tecla; int hasta; };
    const Case cases[] = {
        {12, Qt::Key_Up, 5},   {12, Qt::Key_Down, 19}, {12, Qt::Key_Left, 11}, {12, Qt::Key_Right, 13},
        {3, Qt::Key_Up, 3},    // cell 2 is empty
        {1, Qt::Key_Left, 1},  // cell 6 is empty
        {28, Qt::Key_Down, 28}, // cell 41 is empty
        {31, Qt::Key_Right, 31}, {30, Qt::Key_Down, 30}, // from cell 36 the week step stops at 42
        {8, Qt::Key_Up, 1},    {24, Qt::Key_Down, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.desde) + " key " + std::to_string(c.tecla));
        abrir_en(QDate(2025, 3, c.desde));
        tecla(c.tecla);
        EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 3, c.hasta));
        // Day 1 is cell 7, so a day's cell is the day plus 6: Down from 12, cell 18, reaches cell
        // 25, day 19.
        EXPECT_EQ(cal().celda_actual(), c.hasta + 6);
        EXPECT_EQ(celda(c.hasta + 6).border(), u_ddcal_texto::BorderLowered);
        EXPECT_EQ(objeto("st_month").text(), QStringLiteral("Marzo 2025"));
        // An arrow that would land on an empty cell leaves the date alone and logs nothing.
        EXPECT_EQ(eventos(), c.hasta == c.desde ? QStringList() : QStringList{ventana(QDate(2025, 3, c.hasta))});
    }
}

TEST_F(CalendarioTest, FlechasEnUnMesQueEmpiezaEnDomingo)
{
    // February 2015: day 1 is cell 1.
    abrir_en(QDate(2015, 2, 5));
    // Cell 5 minus 7 is -2, which is held at 1. In this month cell 1 holds a day, so the move
    // succeeds, unlike the stop at the empty cell 42 in March 2025.
    tecla(Qt::Key_Up);
    EXPECT_EQ(cal().of_get_fecha(), QDate(2015, 2, 1)) << "the week step stops at cell 1";
    tecla(Qt::Key_Left);
    EXPECT_EQ(cal().of_get_fecha(), QDate(2015, 2, 1));
    EXPECT_EQ(eventos(), QStringList{ventana(QDate(2015, 2, 1))});

    // With no day selected only Right acts, and selects cell 1.
    fijar_hoy(QDate(2015, 2, 20));
    cal().of_set_fecha(QDate());
    for (Qt::Key k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left})
        tecla(k);
    EXPECT_TRUE(cal().of_get_fecha().isNull());
    tecla(Qt::Key_Right);
    EXPECT_EQ(cal().of_get_fecha(), QDate(2015, 2, 1));
    EXPECT_EQ(eventos(), QStringList{ventana(QDate(2015, 2, 1))});
}

TEST_F(CalendarioTest, ControlYMayusculasCambianMesYAnio)
{
    abrir_en(QDate(2025, 1, 31));
    // Ctrl with an arrow steps a month under the same day rule as the buttons: February has no
    // 31st, so the date goes to the 1st.
    tecla(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 2, 1));
    EXPECT_EQ(eventos(), QStringList{ventana(QDate(2025, 2, 1))});
    // The field takes the focus before the posted work runs, so the next check can pass only if
    // the month step posted a focus change.
    cal().dw_date()->set_focus();
    rt::Application::process_posted();
    EXPECT_EQ(foco(), grilla().vista()) << "the grid takes the focus back after the step";

    abrir_en(QDate(2025, 3, 15));
    // Ctrl and Shift together move a year as twelve single month steps, each with its own event.
    tecla(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(cal().of_get_fecha(), QDate(2024, 3, 15));
    EXPECT_EQ(objeto("st_month").text(), QStringLiteral("Marzo 2024"));
    QStringList esperados;
    // Day 15 exists in every month, so addMonths agrees with the control here. It would not for
    // day 31, as addMonths cuts to the last day of a shorter month while the control goes to the
    // 1st.
    for (int i = 1; i <= 12; ++i)
        esperados << ventana(QDate(2025, 3, 15).addMonths(-i));
    EXPECT_EQ(eventos(), esperados) << "one change per month stepped";

    tecla(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 3, 15));
    eventos();

    // A Ctrl held down, as another part of the program reports it.
    rt::Keyboard::press(rt::Keyboard::Control);
    // The key is sent without naming a modifier, so the month step comes from the held state in
    // rt::Keyboard.
    tecla(Qt::Key_Left);
    rt::Keyboard::release(rt::Keyboard::Control);
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 2, 15));
    // Runs the focus change posted by the month step while the window is still open.
    rt::Application::process_posted();
}

TEST_F(CalendarioTest, TeclasSinEfecto)
{
    struct Case { int vk; int flags; };
    const Case cases[] = {
        {rt::Keyboard::PageUp, 0}, {rt::Keyboard::PageDown, 0}, {rt::Keyboard::Home, 0}, {rt::Keyboard::End, 0},
        {rt::Keyboard::Tab, 0},    {rt::Keyboard::Right, 1},    {rt::Keyboard::Left, 1},  {rt::Keyboard::Up, 2},
        {rt::Keyboard::Down, 3},   {rt::Keyboard::Escape, 2},   {rt::Keyboard::PageDown, 2}, {rt::Keyboard::Enter, 0},
    };
    abrir_en(QDate(2025, 3, 12));
    for (const Case& c : cases) {
        // Calls the event directly with a key and flags, past the widget. Enter is in the table
        // too: through ue_key it chooses nothing, as the empty log at the end shows.
        EXPECT_TRUE(grilla().trigger_event(QStringLiteral("ue_key"), {c.vk, c.flags}).is_null()) << c.vk << " " << c.flags;
        EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 3, 12)) << c.vk << " " << c.flags;
    }
    for (Qt::Key k : {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End})
        tecla(k);
    // Ctrl+Escape leaves the grid open when sent to the grid, whereas the date field closes it
    // with Ctrl held as well.
    tecla(Qt::Key_Escape, Qt::ControlModifier);
    rt::Application::process_posted();
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 3, 12));
    // March is two months before May, so the thumb belongs at maximum - 3. The paging keys must
    // not have scrolled the bar either.
    EXPECT_EQ(cal().hsb()->value(), cal().hsb()->maximum() - 3);
    EXPECT_TRUE(cal().grilla_visible());
    EXPECT_EQ(eventos(), QStringList());
}

TEST_F(CalendarioTest, EnterEligeElDiaDespuesDelEventoActual)
{
    abrir_en(QDate(2025, 3, 12));
    tecla(Qt::Key_Down);
    tecla(Qt::Key_Return);
    // Only the move by Down is logged so far. The choice made by Return waits for the posted work
    // to run.
    EXPECT_EQ(eventos(), QStringList{ventana(QDate(2025, 3, 19))});
    rt::Application::process_posted();
    EXPECT_EQ(eventos(), QStringList{elegida(QDate(2025, 3, 19))});
    EXPECT_TRUE(cal().grilla_visible()) << "choosing a day leaves closing to the holder";
}

TEST_F(CalendarioTest, EscapeCierraLaGrilla)
{
    abrir_en(QDate(2025, 3, 12));
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(cal().grilla_visible());
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 3, 12));
    EXPECT_EQ(campo(), fecha(2025, 3, 12));

    for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        // Each pass must open the grid again, since the Escape of the pass before closed it.
        cal().of_abrir_calendario();
        tecla_en_campo(Qt::Key_Escape, m);
        EXPECT_FALSE(cal().grilla_visible()) << "Escape in the field closes with any modifier";
    }
    EXPECT_EQ(eventos(), QStringList());
}

TEST_F(CalendarioTest, ClicSeleccionaYDobleClicElige)
{
    abrir_en(QDate(2025, 3, 12));
    // Cell 26 is day 20, as March 2025 has six empty cells before day 1.
    clic(QStringLiteral("cell26"));
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 3, 20));
    EXPECT_EQ(cal().celda_actual(), 26);
    EXPECT_EQ(celda(18).border(), u_ddcal_texto::BorderNone);
    EXPECT_EQ(celda(26).border(), u_ddcal_texto::BorderLowered);
    // The click selects and tells the window; the cell becoming current tells the control.
    EXPECT_EQ(eventos(), (QStringList{ventana(QDate(2025, 3, 20)), control(QDate(2025, 3, 20))}));

    doble_clic(QStringLiteral("cell9"));
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 3, 3));
    // A double click first selects the day, with both change events, and then chooses it. The
    // choice is already logged here without a call to process_posted, unlike the one made by
    // Enter.
    EXPECT_EQ(eventos(), (QStringList{ventana(QDate(2025, 3, 3)), control(QDate(2025, 3, 3)), elegida(QDate(2025, 3, 3))}));
    EXPECT_TRUE(cal().grilla_visible());

    // Weekday headings, the month title and bare background are not day cells, so date, current
    // cell and log stay as they were.
    for (const QString& otro : {QStringLiteral("st_dia4"), QStringLiteral("st_month")})
        clic(otro);
    clic_en_fondo();
    doble_clic(QStringLiteral("st_dia2"));
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 3, 3));
    EXPECT_EQ(cal().celda_actual(), 9);
    EXPECT_EQ(eventos(), QStringList());
}

TEST_F(CalendarioTest, SeleccionApagadaNoEligeNiConDobleClic)
{
    abrir_en(QDate(2025, 3, 12));
    cal().of_set_permitir_seleccion(false);
    doble_clic(QStringLiteral("cell26"));
    tecla(Qt::Key_Right);
    // Reports cell 30, day 24, as the current cell without a click. With selection off, neither
    // the date nor celda_actual may follow it.
    grilla().trigger_event(QStringLiteral("itemfocuschanged"), {1, QStringLiteral("cell30"), 30});
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 3, 12));
    EXPECT_EQ(cal().dia(), 12);
    EXPECT_EQ(cal().celda_actual(), 18);
    EXPECT_EQ(campo(), fecha(2025, 3, 12));
    EXPECT_EQ(eventos(), QStringList());

    // Months still move.
    rt::testing::User::click(cal().p_next1());
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 4, 12));
}

TEST_F(CalendarioTest, NadaSeEscribeEnLasCeldas)
{
    abrir_en(QDate(2025, 3, 12));
    cal().of_enfocar_calendario();
    rt::Application::process_posted();
    // Clicking 7 and then 18 visits two cells and ends on day 12 again, which the date check below
    // relies on.
    for (int n : {7, 18})
        clic(QStringLiteral("cell%1").arg(n));
    eventos();
    struct Escrita { Qt::Key tecla; const char* texto; };
    for (const Escrita& e : {Escrita{Qt::Key_5, "5"}, Escrita{Qt::Key_A, "a"}, Escrita{Qt::Key_Minus, "-"}})
        tecla(e.tecla, Qt::NoModifier, QString::fromLatin1(e.texto));
    tecla(Qt::Key_Backspace);
    tecla(Qt::Key_Delete);
    EXPECT_EQ(celda(7).text(), QStringLiteral("1"));
    EXPECT_EQ(celda(18).text(), QStringLiteral("12"));
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 3, 12));
    EXPECT_EQ(eventos(), QStringList());
}

TEST_F(CalendarioTest, EscribirUnaFechaEnElCampo)
{
    cal().of_set_fecha(QDate(2025, 3, 12));
    u_ddcal_campo& fecha_campo = *cal().dw_date();
    // setText only changes the shown text. The date follows when the field loses the focus or
    // accept_text is called.
    fecha_campo.edit()->setText(QStringLiteral("25/12/2025"));
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 3, 12)) << "nothing changes while the user types";
    // Sent straight to the editor, this event acts as leaving the field with Tab and makes it
    // accept its text.
    QFocusEvent salida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(fecha_campo.edit(), &salida);
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 12, 25));
    EXPECT_EQ(objeto("st_month").text(), QStringLiteral("Diciembre 2025"));
    EXPECT_EQ(cal().celda_actual(), 26); // 1 December 2025 is a Monday
    EXPECT_EQ(celda(26).border(), u_ddcal_texto::BorderLowered);
    EXPECT_EQ(cal().hsb()->value(), cal().hsb()->maximum());
    EXPECT_FALSE(cal().grilla_visible());
    EXPECT_EQ(eventos(), QStringList{control(QDate(2025, 12, 25))});

    // The same date again, written another way, is no change.
    fecha_campo.edit()->setText(QStringLiteral("25/12/2025"));
    // Accepting an unchanged date still returns 1 but logs nothing, so the list checked below
    // holds only the change to 5 January.
    EXPECT_EQ(fecha_campo.accept_text(), 1);
    // Day comes first, so this is 5 January, and the field rewrites it with leading zeros. January
    // is four months before May, which puts the thumb at maximum - 5.
    fecha_campo.edit()->setText(QStringLiteral("5/1/2025"));
    EXPECT_EQ(fecha_campo.accept_text(), 1);
    EXPECT_EQ(campo(), QStringLiteral("05/01/2025"));
    EXPECT_EQ(cal().hsb()->value(), cal().hsb()->maximum() - 5);
    EXPECT_EQ(eventos(), QStringList{control(QDate(2025, 1, 5))});

    // A text that is no date is refused and the field takes the focus back.
    for (const char* mala : {"31/02/2025", "12/13/2025", "1/1/25", "//"}) {
        fecha_campo.edit()->setText(QString::fromLatin1(mala));
        EXPECT_EQ(fecha_campo.accept_text(), -1) << mala;
    }
    // The field still holds "//" here, so leaving it is refused. The focus returns by a posted
    // call, and the last good date stays.
    cal().dw_cal()->set_focus();
    QApplication::sendEvent(fecha_campo.edit(), &salida);
    rt::Application::process_posted();
    EXPECT_EQ(foco(), fecha_campo.edit());
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 1, 5));

    // An emptied field is a null date.
    fecha_campo.edit()->setText(QString());
    // With no date, the title falls back to the current month. The log checked below has only this
    // change, so the refused texts told nobody.
    EXPECT_EQ(fecha_campo.accept_text(), 1);
    EXPECT_TRUE(cal().of_get_fecha().isNull());
    EXPECT_EQ(objeto("st_month").text(), QStringLiteral("Mayo 2025"));
    EXPECT_EQ(eventos(), QStringList{QStringLiteral("control ue_cambio_fecha nula")});
}

TEST_F(CalendarioTest, EnterEnElCampoEligeLaFechaEscrita)
{
    cal().of_set_fecha(QDate(2025, 3, 12));
    cal().dw_date()->edit()->setText(QStringLiteral("14/03/2025"));
    // Enter first accepts the typed text, which tells the control at once, and then posts the
    // choice.
    tecla_en_campo(Qt::Key_Return);
    EXPECT_EQ(eventos(), QStringList{control(QDate(2025, 3, 14))});
    rt::Application::process_posted();
    EXPECT_EQ(eventos(), QStringList{elegida(QDate(2025, 3, 14))});

    cal().dw_date()->edit()->setText(QStringLiteral("99/99/9999"));
    // Qt gives the keypad key its own code, Key_Enter, apart from the Key_Return used above. Both
    // go through the same check of the text.
    tecla_en_campo(Qt::Key_Enter);
    rt::Application::process_posted();
    EXPECT_EQ(eventos(), QStringList()) << "a text that is no date chooses nothing";
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 3, 14));
}

TEST_F(CalendarioTest, ElCampoSeleccionaLaFechaAlRecibirElFoco)
{
    cal().of_set_fecha(QDate(2025, 3, 12));
    QLineEdit* edit = cal().dw_date()->edit();
    // Placing the cursor clears any selection, so the selected text below must come from getfocus.
    edit->setCursorPosition(3);
    cal().dw_date()->trigger_event(QStringLiteral("getfocus"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("12/03/2025"));
    // A second getfocus must leave the whole date selected, not undo the selection.
    cal().dw_date()->trigger_event(QStringLiteral("getfocus"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("12/03/2025"));
}
