/*
 * Drives the calendar through its month steps, scroll bar, drop-down button and direct cell
 * selection, then compares the date, the marked cell, the thumb and the event log. The log shows
 * who was told of a change: month steps and cell selection tell the window, bar arrows tell the
 * window and then the control, and a drag tells the control alone. Reading the log with eventos()
 * also empties it, so each check covers only what happened since the last one. Dates set by the
 * program with of_set_fecha log nothing.
 */
#include "CalendarioTest.h"

#include "calendar/u_ddcal_campo.h"
#include "calendar/u_ddcal_grilla.h"
#include "calendar/u_ddcal_texto.h"
#include "calendar/u_ddcal_vista_mes.h"
#include "core/Application.h"
#include "testing/User.h"

#include <QScrollBar>
#include <QToolButton>

namespace {

constexpr int kMarcada = u_ddcal_texto::BorderLowered;

// These texts must match the lines written to the fixture's log letter for letter, as whole lists
// are compared.
QString ventana(const QDate& d) { return QStringLiteral("ventana ue_cambio_fecha ") + d.toString(QStringLiteral("dd/MM/yyyy")); }
QString control(const QDate& d) { return QStringLiteral("control ue_cambio_fecha ") + d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

// A step keeps the day number if the new month has it and otherwise goes to the 1st, not to the
// last day: 31 March back gives 1 February, while 29 January 2024 forward gives 29 February.
TEST_F(CalendarioTest, PasosDeMesConservanElDiaOPasanAlPrimero)
{
    struct Case { QDate desde; int paso; QDate hasta; };
    const Case cases[] = {
        {QDate(2025, 3, 31), -1, QDate(2025, 2, 1)},  {QDate(2025, 1, 31), +1, QDate(2025, 2, 1)},
        {QDate(2025, 5, 31), +1, QDate(2025, 6, 1)},  {QDate(2024, 1, 29), +1, QDate(2024, 2, 29)},
        {QDate(2023, 1, 29), +1, QDate(2023, 2, 1)},  {QDate(2024, 1, 30), +1, QDate(2024, 2, 1)},
        {QDate(2025, 3, 15), +1, QDate(2025, 4, 15)}, {QDate(2025, 4, 15), -1, QDate(2025, 3, 15)},
        {QDate(2025, 1, 15), -1, QDate(2024, 12, 15)}, {QDate(2024, 12, 15), +1, QDate(2025, 1, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desde.toString(Qt::ISODate).toStdString() + (c.paso > 0 ? " +1" : " -1"));
        abrir_en(c.desde);
        EXPECT_EQ(c.paso > 0 ? cal().of_mes_siguiente() : cal().of_mes_anterior(), 1);
        EXPECT_EQ(cal().of_get_fecha(), c.hasta);
        EXPECT_EQ(campo(), c.hasta.toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(objeto("st_month").text(), u_ddcal::of_nombre_mes(c.hasta.month()) + u' ' + QString::number(c.hasta.year()));
        // Weeks start on Sunday. Qt numbers Monday 1 to Sunday 7, so % 7 turns Sunday into 0 empty
        // cells before day 1. For 1 February 2025, a Saturday, this is 1 + 6 = cell 7.
        const int cell = c.hasta.day() + QDate(c.hasta.year(), c.hasta.month(), 1).dayOfWeek() % 7;
        EXPECT_EQ(cal().celda_actual(), cell);
        EXPECT_EQ(celda(cell).border(), kMarcada);
        EXPECT_EQ(eventos(), QStringList{ventana(c.hasta)}) << "the window hears the new date once";
        EXPECT_TRUE(cal().grilla_visible());
    }
}

// A month n months back stands at maximum - (n + 1), so March, two back from May, is at maximum -
// 3. The position maximum - 1 is left for the 1st of the current month, which is why the step from
// April to 15 May moves the thumb by two.
TEST_F(CalendarioTest, LaBarraSigueAlMesEnAmbasDirecciones)
{
    // Today is 10 May 2025: March is two months back.
    const int maximo = cal().hsb()->maximum();
    abrir_en(QDate(2025, 3, 15));
    EXPECT_EQ(cal().hsb()->value(), maximo - 3);
    cal().of_mes_siguiente();
    EXPECT_EQ(cal().hsb()->value(), maximo - 2);
    cal().of_mes_siguiente();
    EXPECT_EQ(cal().hsb()->value(), maximo) << "15 May, in the current month after its 1st";
    cal().of_mes_siguiente();
    EXPECT_EQ(cal().hsb()->value(), maximo) << "later months stand at the end";
    cal().of_mes_anterior();
    cal().of_mes_anterior();
    EXPECT_EQ(cal().hsb()->value(), maximo - 2);
}

TEST_F(CalendarioTest, BotonesDeMes)
{
    abrir_en(QDate(2025, 3, 15));
    rt::testing::User::click(cal().p_next1());
    rt::testing::User::click(cal().p_next1());
    rt::testing::User::click(cal().p_prev1());
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 4, 15));
    // The extra parentheses keep the commas inside the braces from splitting the list into several
    // macro arguments.
    EXPECT_EQ(eventos(), (QStringList{ventana(QDate(2025, 4, 15)), ventana(QDate(2025, 5, 15)), ventana(QDate(2025, 4, 15))}));
}

TEST_F(CalendarioTest, FlechasDeLaBarraAvisanALaVentanaYAlControl)
{
    const int maximo = cal().hsb()->maximum();
    abrir_en(QDate(2025, 3, 15));
    // A single step of the bar acts as a month step and keeps the day: 15 March becomes 15
    // February, three months back, at maximum - 4.
    cal().hsb()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 2, 15));
    EXPECT_EQ(cal().hsb()->value(), maximo - 4);
    cal().hsb()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    cal().hsb()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 4, 15));
    EXPECT_EQ(cal().hsb()->value(), maximo - 2);
    EXPECT_EQ(eventos(), (QStringList{ventana(QDate(2025, 2, 15)), control(QDate(2025, 2, 15)), //
                                      ventana(QDate(2025, 3, 15)), control(QDate(2025, 3, 15)), //
                                      ventana(QDate(2025, 4, 15)), control(QDate(2025, 4, 15))}));

    // Page steps and jumps change no month, and the thumb stays.
    for (auto accion : {QAbstractSlider::SliderPageStepAdd, QAbstractSlider::SliderPageStepSub,
                        QAbstractSlider::SliderToMinimum, QAbstractSlider::SliderToMaximum}) {
        // QAbstractSlider would by itself move to the new position, for example to the end on
        // SliderToMaximum, so an unchanged value shows that the control holds the thumb in place.
        cal().hsb()->triggerAction(accion);
        EXPECT_EQ(cal().hsb()->value(), maximo - 2) << accion;
    }
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 4, 15));
    EXPECT_EQ(eventos(), QStringList());
}

// A drop on the maximum gives the last day of the current month, and one place below it gives that
// month's 1st. From there each place is one month: with today in May 2025, 6 places back is five
// months before May, 1 December 2024.
TEST_F(CalendarioTest, ArrastrarLaBarra)
{
    struct Case { QDate hoy; int atras; QDate fecha; };
    const Case cases[] = {
        {QDate(2025, 5, 10), 0, QDate(2025, 5, 31)}, {QDate(2025, 5, 10), 1, QDate(2025, 5, 1)},
        {QDate(2025, 5, 10), 2, QDate(2025, 4, 1)},  {QDate(2025, 5, 10), 6, QDate(2024, 12, 1)},
        {QDate(2024, 12, 20), 0, QDate(2024, 12, 31)}, {QDate(2024, 12, 20), 12, QDate(2024, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hoy.toString(Qt::ISODate).toStdString() + " max-" + std::to_string(c.atras));
        // Today must be set before the date, because the end of the bar stands for the current
        // month.
        fijar_hoy(c.hoy);
        // Starting from a date far from all the cases makes each drop a real change.
        // setSliderPosition does nothing when the position is already the one asked for.
        abrir_en(QDate(2000, 1, 15));
        const int posicion = cal().hsb()->maximum() - c.atras;
        cal().hsb()->setSliderPosition(posicion); // as a drag of the thumb does
        EXPECT_EQ(cal().of_get_fecha(), c.fecha);
        EXPECT_EQ(campo(), c.fecha.toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(cal().dia(), c.fecha.day());
        EXPECT_EQ(cal().hsb()->value(), posicion) << "the thumb stays where it was left";
        EXPECT_EQ(eventos(), QStringList{control(c.fecha)}) << "the drag tells the control only";
    }
}

TEST_F(CalendarioTest, BotonDesplegableAbreYCierra)
{
    cal().of_set_fecha(QDate(2025, 3, 12));
    // Puts the focus in the field first, so that finding it in the grid later proves that the
    // button moved it.
    cal().dw_date()->set_focus();
    rt::testing::User::click(cal().p_ddlb());
    EXPECT_TRUE(cal().grilla_visible());
    EXPECT_TRUE(cal().hsb()->isVisible());
    EXPECT_TRUE(cal().p_next1()->isVisible());
    EXPECT_EQ(foco(), grilla().vista()) << "the open grid takes the keyboard";
    EXPECT_GT(cal().widget()->height(), grilla().widget()->geometry().bottom()) << "the control drops down over the window";
    EXPECT_EQ(objeto("st_month").text(), QStringLiteral("Marzo 2025"));

    rt::testing::User::click(cal().p_ddlb());
    EXPECT_FALSE(cal().grilla_visible());
    EXPECT_FALSE(cal().hsb()->isVisible());
    // Once closed, the control is shorter than the top edge of the grid, so it no longer covers
    // the window below the field.
    EXPECT_LT(cal().widget()->height(), grilla().widget()->y());
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 3, 12));
    EXPECT_EQ(eventos(), QStringList());
}

TEST_F(CalendarioTest, CerrarYEnfocarElCalendario)
{
    cal().of_set_fecha(QDate(2025, 3, 12));
    cal().of_cerrar_calendario();
    EXPECT_FALSE(cal().grilla_visible()) << "closing a closed grid changes nothing";

    cal().of_enfocar_calendario();
    EXPECT_TRUE(cal().grilla_visible());
    // Moving the focus away before the posted work runs shows that of_enfocar_calendario sets it
    // later, and that the later request wins.
    cal().dw_date()->set_focus();
    rt::Application::process_posted();
    EXPECT_EQ(foco(), grilla().vista()) << "the focus comes after the current event";
    cal().of_enfocar_calendario();
    rt::Application::process_posted();
    EXPECT_TRUE(cal().grilla_visible()) << "focusing an open grid keeps it open";

    cal().of_cerrar_calendario();
    EXPECT_FALSE(cal().grilla_visible());
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 3, 12));
    EXPECT_EQ(eventos(), QStringList());
}

TEST_F(CalendarioTest, SeleccionarUnaCelda)
{
    abrir_en(QDate(2025, 3, 3));
    // March 2025 has six empty cells before day 1, so cell 18 is day 12 and the earlier 3 March is
    // cell 9.
    cal().of_seleccionar_celda(QStringLiteral("cell18"), 18);
    EXPECT_EQ(celda(9).border(), u_ddcal_texto::BorderNone);
    EXPECT_EQ(celda(18).border(), kMarcada);
    EXPECT_EQ(cal().celda_actual(), 18);
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 3, 12));
    EXPECT_EQ(campo(), fecha(2025, 3, 12));
    EXPECT_EQ(eventos(), QStringList{ventana(QDate(2025, 3, 12))});
    EXPECT_TRUE(cal().grilla_visible());

    // Without marking, a selection still changes the date and the current cell. The old border
    // goes and the new cell gets none.
    cal().of_set_marcar_seleccion(false);
    cal().of_seleccionar_celda(QStringLiteral("cell20"), 20);
    EXPECT_EQ(celda(18).border(), u_ddcal_texto::BorderNone);
    EXPECT_EQ(celda(20).border(), u_ddcal_texto::BorderNone);
    EXPECT_EQ(cal().celda_actual(), 20);
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 3, 14));
    eventos();

    // What is not a day cell holding a day selects nothing.
    struct Case { const char* objeto; int celda; };
    // Name and number must both fit. "st_dia3" is not a cell name, "cell12" comes with number 0,
    // cells 3 and 40 are empty in March 2025, and 43 is past the last cell. The earlier selection
    // stays as it was instead of being cleared.
    for (const Case& c : {Case{"st_dia3", 3}, Case{"st_month", 0}, Case{"linea", 0}, Case{"datawindow", 0}, Case{"", 0},
                          Case{"cell40", 40}, Case{"cell3", 3}, Case{"cell12", 0}, Case{"cell43", 43}}) {
        cal().of_seleccionar_celda(QString::fromLatin1(c.objeto), c.celda);
        EXPECT_EQ(cal().celda_actual(), 20) << c.objeto;
    }
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 3, 14));

    cal().of_set_permitir_seleccion(false);
    cal().of_seleccionar_celda(QStringLiteral("cell25"), 25);
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 3, 14)) << "selection is switched off";
    EXPECT_EQ(eventos(), QStringList());
}
