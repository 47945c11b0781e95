/*
 * Checks how the calendar draws a date: the days in their cells, the Sunday colour, the border of
 * the chosen day, the scroll bar, the colours and the width. The grid has 42 cells in weeks that
 * begin on Sunday, so day d stands in the cell of the 1st plus d - 1. Tests usually set a date
 * from code and read the cells back; that path must not record a change event. Today is 10 May
 * 2025 unless a test moves it.
 */
#include "CalendarioTest.h"

#include "calendar/u_ddcal_campo.h"
#include "calendar/u_ddcal_campo_edit.h"
#include "calendar/u_ddcal_grilla.h"
#include "calendar/u_ddcal_texto.h"
#include "core/Clock.h"
#include "testing/User.h"
#include "win/Units.h"

#include <QScrollBar>
#include <QToolButton>

namespace {

constexpr int kSinBorde = u_ddcal_texto::BorderNone;
constexpr int kMarcada = u_ddcal_texto::BorderLowered;
constexpr std::int32_t kNegro = 0;
// Colours are plain integers with red in the lowest byte and blue in the third, the reverse of the
// usual RRGGBB notation.
constexpr std::int32_t kRojo = 255;
constexpr std::int32_t kAzul = 65536 * 255;

} // namespace

TEST_F(CalendarioTest, EstadoInicialEsHoySinNadaDibujado)
{
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 5, 10));
    EXPECT_EQ(cal().dia(), 10);
    EXPECT_EQ(cal().mes(), 5);
    EXPECT_EQ(cal().anio(), 2025);
    // Cell numbers start at 1; 0 means that no cell is selected.
    EXPECT_EQ(cal().celda_actual(), 0);
    EXPECT_TRUE(cal().marcar_seleccion());
    EXPECT_TRUE(cal().permitir_seleccion());
    EXPECT_EQ(cal().color_domingo(), kRojo);
    EXPECT_FALSE(cal().grilla_visible());
    EXPECT_EQ(campo(), QString()) << "the field shows a date only from the first drawing on";
    for (int n = 1; n <= 42; ++n)
        EXPECT_FALSE(celda(n).shown()) << n;

    // Opening the grid without a date set shows today's month on today.
    rt::testing::User::click(cal().p_ddlb());
    EXPECT_TRUE(cal().grilla_visible());
    EXPECT_EQ(objeto("st_month").text(), QStringLiteral("Mayo 2025"));
    EXPECT_EQ(campo(), fecha(2025, 5, 10));
    // 1 May 2025 is a Thursday, cell 5, so day 10 stands in cell 14.
    EXPECT_EQ(cal().celda_actual(), 14);
    EXPECT_EQ(celda(14).border(), kMarcada);
    EXPECT_EQ(eventos(), QStringList()) << "opening the grid is no change of date";
}

TEST_F(CalendarioTest, CeldasDeCadaMes)
{
    // "primera" is the cell of the 1st, from 1 for Sunday to 7 for Saturday. With 31 days from
    // cell 7 the last one is in 7 + 31 - 1 = 37, and the cells outside that range must be empty
    // and hidden.
    struct Case { int anio, mes, primera, dias; const char* titulo; };
    const Case cases[] = {
        {2015, 2, 1, 28, "Febrero 2015"},   // begins on a Sunday
        {2012, 12, 7, 31, "Diciembre 2012"}, // begins on a Saturday: the last day reaches cell 37
        {2025, 3, 7, 31, "Marzo 2025"},
        {2025, 5, 5, 31, "Mayo 2025"},
        {2024, 9, 1, 30, "Sept. 2024"},
        {2025, 1, 4, 31, "Enero 2025"},
        {2024, 2, 5, 29, "Febrero 2024"},
        {2023, 10, 1, 31, "Octubre 2023"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titulo);
        cal().of_set_fecha(QDate(c.anio, c.mes, 1));
        EXPECT_EQ(objeto("st_month").text(), QString::fromUtf8(c.titulo));
        const int ultima = c.primera + c.dias - 1;
        for (int n = 1; n <= 42; ++n) {
            const bool del_mes = n >= c.primera && n <= ultima;
            EXPECT_EQ(celda(n).text(), del_mes ? QString::number(n - c.primera + 1) : QString()) << "cell" << n;
            EXPECT_EQ(celda(n).shown(), del_mes) << "cell" << n;
        }
        EXPECT_EQ(cal().celda_actual(), c.primera);
        EXPECT_EQ(celda(c.primera).border(), kMarcada);
    }
}

TEST_F(CalendarioTest, DomingosEnElColorDelDomingo)
{
    // February 2015 begins on a Sunday: its Sundays are the days 1, 8, 15 and 22.
    cal().of_set_color(kAzul);
    // The colour has to be set before the date: this drawing uses it, and setting the date then
    // puts red back for the next one.
    cal().of_set_fecha(QDate(2015, 2, 10));
    // The month fills cells 1 to 28 exactly, so every cell whose number leaves 1 when divided by 7
    // is a Sunday.
    for (int n = 1; n <= 28; ++n)
        EXPECT_EQ(celda(n).text_color(), n % 7 == 1 ? kAzul : kNegro) << n;
    EXPECT_EQ(objeto("st_dia1").text_color(), kAzul);
    EXPECT_EQ(objeto("st_dia2").text_color(), kNegro);

    // Setting a date turns the colour back to red for every later drawing.
    EXPECT_EQ(cal().color_domingo(), kRojo);
    cal().of_mes_siguiente(); // March 2015: Sundays in cells 1, 8, ..., 29
    for (int n : {1, 8, 15, 22, 29})
        EXPECT_EQ(celda(n).text_color(), kRojo) << n;
    EXPECT_EQ(objeto("st_dia1").text_color(), kRojo);
    EXPECT_EQ(celda(2).text_color(), kNegro);

    // December 2012 begins on a Saturday: its Sundays 2 to 30 stand in cells 8 to 36.
    cal().of_set_fecha(QDate(2012, 12, 1));
    for (int n : {8, 15, 22, 29, 36}) {
        EXPECT_EQ(celda(n).text(), QString::number(n - 6)) << n;
        EXPECT_EQ(celda(n).text_color(), kRojo) << n;
    }
}

TEST_F(CalendarioTest, SetFechaNoAvisaNiAbreLaGrilla)
{
    cal().of_set_fecha(QDate(2025, 3, 12));
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 3, 12));
    EXPECT_EQ(campo(), fecha(2025, 3, 12));
    EXPECT_EQ(cal().celda_actual(), 18);
    EXPECT_EQ(celda(18).border(), kMarcada);
    EXPECT_FALSE(cal().grilla_visible());
    EXPECT_EQ(eventos(), QStringList());

    cal().of_set_fecha(QDate(2025, 3, 20));
    EXPECT_EQ(celda(18).border(), kSinBorde) << "the old day loses its border";
    EXPECT_EQ(celda(26).border(), kMarcada);
}

TEST_F(CalendarioTest, DibujarOtroMesConservaElDiaDentroDelMes)
{
    struct Case { int anio; int dia; int celda; };
    // 1 February 2012 and 2013 are a Wednesday and a Friday.
    for (const Case& c : {Case{2012, 29, 32}, Case{2013, 28, 33}}) {
        // Set again in each round, because drawing February has already lowered the current day.
        // Day 31 becomes 29 in the leap year 2012, in cell 4 + 28 = 32, and 28 in 2013, in cell 6
        // + 27 = 33.
        cal().of_set_fecha(QDate(2025, 1, 31));
        cal().of_dibujar_mes(c.anio, 2);
        EXPECT_EQ(cal().dia(), c.dia) << c.anio;
        EXPECT_EQ(cal().celda_actual(), c.celda) << c.anio;
        EXPECT_EQ(celda(c.celda).border(), kMarcada) << c.anio;
        EXPECT_EQ(celda(34).border(), kSinBorde) << "31 January's cell" << c.anio;
    }
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 1, 31)) << "drawing alone leaves the date to its callers";
}

TEST_F(CalendarioTest, SinMarcarSeleccion)
{
    // The switch only takes away the border when a date is set; the current cell is still tracked,
    // as the 18 below shows.
    cal().of_set_marcar_seleccion(false);
    cal().of_set_fecha(QDate(2025, 3, 12));
    EXPECT_EQ(cal().celda_actual(), 18);
    for (int n = 1; n <= 42; ++n)
        EXPECT_EQ(celda(n).border(), kSinBorde) << n;

    // Stepping months marks the day all the same.
    cal().of_mes_siguiente();
    EXPECT_EQ(cal().celda_actual(), 14); // 12 April 2025, the month beginning on a Tuesday
    EXPECT_EQ(celda(14).border(), kMarcada);
}

TEST_F(CalendarioTest, PosicionDeLaBarra)
{
    // The bar is measured from today's month, so today is moved to May 2012 and the expected
    // positions count back from there.
    fijar_hoy(QDate(2012, 5, 20));
    const int maximo = cal().hsb()->maximum();
    struct Case { QDate fecha; int posicion; };
    // A month k months back stands at maximum - k - 1: January 2012 is four back, hence maximum -
    // 5. The 1st of the current month follows the same rule with k = 0, while its later days and
    // all future dates stand at the maximum. Dates too far back stop at 0.
    const Case cases[] = {
        {QDate(2012, 5, 1), maximo - 1},  {QDate(2012, 5, 20), maximo},    {QDate(2012, 5, 31), maximo},
        {QDate(2012, 4, 10), maximo - 2}, {QDate(2012, 1, 5), maximo - 5}, {QDate(2011, 12, 31), maximo - 6},
        {QDate(2012, 6, 3), maximo},      {QDate(2030, 1, 1), maximo},     {QDate(1900, 1, 1), 0},
    };
    for (const Case& c : cases) {
        cal().of_set_fecha(c.fecha);
        EXPECT_EQ(cal().hsb()->value(), c.posicion) << c.fecha.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(CalendarioTest, FechaNulaMuestraCampoVacioYElMesDeHoy)
{
    // A real date comes first, so that the null one has a field text, a selected cell and a border
    // to clear.
    cal().of_set_fecha(QDate(2025, 3, 12));
    cal().of_set_fecha(QDate());
    EXPECT_TRUE(cal().of_get_fecha().isNull());
    EXPECT_EQ(campo(), QString());
    EXPECT_EQ(objeto("st_month").text(), QStringLiteral("Mayo 2025"));
    EXPECT_EQ(cal().celda_actual(), 0) << "no day is selected";
    for (int n = 1; n <= 42; ++n)
        EXPECT_EQ(celda(n).border(), kSinBorde) << n;
    // With no date the bar stands where the 1st of the current month would put it, not at the
    // maximum as for today.
    EXPECT_EQ(cal().hsb()->value(), cal().hsb()->maximum() - 1);

    cal().of_abrir_calendario();
    EXPECT_TRUE(cal().grilla_visible());
    EXPECT_EQ(objeto("st_month").text(), QStringLiteral("Mayo 2025"));
    EXPECT_TRUE(cal().of_get_fecha().isNull()) << "opening picks no day for the user";
    EXPECT_EQ(campo(), QString());
    EXPECT_EQ(eventos(), QStringList());

    clic(QStringLiteral("cell24")); // 20 May 2025
    EXPECT_EQ(cal().of_get_fecha(), QDate(2025, 5, 20));
    EXPECT_EQ(campo(), fecha(2025, 5, 20));
}

TEST_F(CalendarioTest, ColoresYAncho)
{
    cal().of_set_fecha(QDate(2025, 3, 12));
    // Kept for comparison, since of_set_colores must recolour the grid, the cells and the titles
    // but not the date field.
    const QColor base_del_campo = cal().dw_date()->edit()->palette().color(QPalette::Base);
    const std::int32_t gris = 0xC0C0C0;
    EXPECT_EQ(cal().of_set_colores(gris), 1);
    EXPECT_EQ(grilla().grid_color(), gris);
    for (int n = 1; n <= 42; ++n)
        EXPECT_EQ(celda(n).back_color(), gris) << n;
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(objeto(QStringLiteral("st_dia%1").arg(n)).back_color(), gris) << n;
    EXPECT_EQ(objeto("st_month").back_color(), gris);
    EXPECT_EQ(cal().dw_date()->edit()->palette().color(QPalette::Base), base_del_campo);

    const std::int32_t crema = 0xE0F0FF;
    cal().of_color_fondo(crema);
    // 0xE0F0FF has its red in the low byte, so the expected QColor takes the bytes in reverse: FF,
    // F0, E0. The grid lines keep their grey.
    EXPECT_EQ(cal().dw_date()->edit()->palette().color(QPalette::Base), QColor(0xFF, 0xF0, 0xE0));
    EXPECT_EQ(grilla().grid_color(), gris);
    EXPECT_EQ(cal().widget()->palette().color(QPalette::Window), QColor(0xFF, 0xF0, 0xE0));

    const int alto_campo = cal().dw_date()->widget()->height();
    cal().of_acomodar(1000);
    // of_acomodar takes its width in the library's units, not in pixels, so the expectation goes
    // through the same conversion. The drop-down button is placed to the right of that width, and
    // the field's height must not change.
    const int ancho = rt::Units::to_px_x(1000);
    EXPECT_EQ(cal().dw_date()->widget()->width(), ancho);
    EXPECT_EQ(grilla().widget()->width(), ancho);
    EXPECT_EQ(cal().p_ddlb()->x(), cal().dw_date()->widget()->x() + ancho);
    EXPECT_EQ(cal().dw_date()->widget()->height(), alto_campo);
}
