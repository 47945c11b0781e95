/*
 * Shows a date field with a drop-down month grid and keeps the field, the grid and the month
 * scroll bar on one date. The arrows go through paso_de_mes, the bar through mover_barra, and a
 * picked cell through marcar_dia or elegir_dia. anio_ and mes_ must match the month on the grid,
 * since a cell holds only a day number and the full date is put together from them. fecha_actual_
 * is the chosen date, invalid when there is none, and celda_actual_ is the cell whose border must
 * be cleared next, 0 for none. Changes are announced with ue_cambio_fecha and a final choice with
 * ue_seleccionar.
 */
#include "calendar/u_ddcal.h"

#include "calendar/u_ddcal_campo.h"
#include "calendar/u_ddcal_grilla.h"
#include "calendar/u_ddcal_texto.h"
#include "calendar/u_ddcal_vista_mes.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "core/Registration.h"
#include "win/HourGlass.h"
#include "win/Units.h"

#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kCells = u_ddcal_vista_mes::kCells;
constexpr int kFieldHeight = 22;
constexpr int kButtonWidth = 20;
constexpr int kPictureSize = 18;
constexpr int kGap = 2;
constexpr int kBarHeight = 16;
// Seven columns of 24 pixels, 168 in all, used until of_acomodar gives another width.
constexpr int kDefaultWidth = 7 * 24;
// Months the scroll bar reaches back from the current one.
constexpr int kBarMaximum = 600;
constexpr std::int32_t kRed = 255;

QString cell_name(int n) { return QStringLiteral("cell%1").arg(n); }

// Weekday of a date, 1 for Sunday to 7 for Saturday, as the grid's columns run.
int weekday(const QDate& date) { return date.dayOfWeek() % 7 + 1; }

QToolButton* picture(QWidget* parent, const QString& name, Qt::ArrowType arrow, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    // Without focus of its own, a picture can be clicked while the keyboard stays where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(text);
    button->setAccessibleName(text);
    return button;
}

} // namespace

u_ddcal::u_ddcal()
{
    set_class_name(QStringLiteral("u_ddcal"));
    widget()->setObjectName(QStringLiteral("u_ddcal"));
    // Until the holder sets a date, the control stands on today.
    const QDate hoy = rt::Clock::today();
    // The four fields are set together because the month steps start from dia_, mes_ and anio_.
    // The grid is not drawn here; of_abrir_calendario does that when it opens.
    fecha_actual_ = hoy;
    dia_ = hoy.day();
    mes_ = hoy.month();
    anio_ = hoy.year();

    hsb_ = new QScrollBar(Qt::Horizontal, widget());
    hsb_->setObjectName(QStringLiteral("hsb"));
    hsb_->setAccessibleName(QStringLiteral("Meses"));
    hsb_->setRange(0, kBarMaximum);
    hsb_->setPageStep(12);
    hsb_->setFocusPolicy(Qt::NoFocus);
    p_next1_ = picture(widget(), QStringLiteral("p_next1"), Qt::RightArrow, QStringLiteral("Mes siguiente"));
    p_prev1_ = picture(widget(), QStringLiteral("p_prev1"), Qt::LeftArrow, QStringLiteral("Mes anterior"));
    dw_cal_ = std::make_unique<u_ddcal_grilla>(*this);
    dw_cal_->place_on(this);
    dw_date_ = std::make_unique<u_ddcal_campo>(*this);
    dw_date_->place_on(this);
    p_ddlb_ = picture(widget(), QStringLiteral("p_ddlb"), Qt::DownArrow, QStringLiteral("Calendario"));
    // The month pictures sit on the grid's caption.
    p_next1_->raise();
    p_prev1_->raise();

    for (int n = 1; n <= kCells; ++n)
        dw_cal_->set_visible_when_filled(n);
    define_control_event(QStringLiteral("ue_Cerrar"), &u_ddcal::ue_cerrar);

    QObject::connect(p_prev1_, &QToolButton::clicked, widget(), [this] { of_mes_anterior(); });
    QObject::connect(p_next1_, &QToolButton::clicked, widget(), [this] { of_mes_siguiente(); });
    QObject::connect(p_ddlb_, &QToolButton::clicked, widget(), [this] { of_abrir_calendario(); });
    // actionTriggered reports actions on the bar and not calls of setValue. With valueChanged,
    // each setValue in of_posicionar_barra would come back here as if the user had moved the
    // thumb.
    QObject::connect(hsb_, &QAbstractSlider::actionTriggered, widget(), [this](int action) { mover_barra(action); });

    // The width must be set before mostrar_grilla, which lays the parts out with it.
    ancho_px_ = kDefaultWidth;
    mostrar_grilla(false);
}

u_ddcal::~u_ddcal() = default;

// ---- state and interface ----

void u_ddcal::of_ocultar_fecha() { dw_date_->set_visible(false); }
void u_ddcal::of_mostrar_fecha() { dw_date_->set_visible(true); }
void u_ddcal::of_ocultar_flecha() { p_ddlb_->setVisible(false); }
void u_ddcal::of_mostrar_flecha() { p_ddlb_->setVisible(true); }
// Governs the picking of days in the grid only; the arrows and the bar change the date even when
// it is off.
void u_ddcal::of_set_permitir_seleccion(bool permitir) { permitir_seleccion_ = permitir; }
void u_ddcal::of_set_marcar_seleccion(bool marcar) { marcar_seleccion_ = marcar; }
void u_ddcal::of_set_color(std::int32_t colour) { color_domingo_ = colour; }
void u_ddcal::of_set_texto(const QString& texto) { texto_calendario_ = texto; }

bool u_ddcal::grilla_visible() const { return dw_cal_->is_visible(); }

rt::Value u_ddcal::ue_cerrar(const rt::Args&)
{
    mostrar_grilla(false);
    return {};
}

// A month outside 1 to 12 gives an empty name instead of reading past the table.
QString u_ddcal::of_nombre_mes(int mes)
{
    static const char* const names[12] = {"Enero", "Febrero", "Marzo",  "Abril",   "Mayo",      "Junio",
                                          "Julio", "Agosto",  "Sept.",  "Octubre", "Noviembre", "Diciembre"};
    return mes >= 1 && mes <= 12 ? QString::fromLatin1(names[mes - 1]) : QString();
}

// Compares exactly, capitals included: "Sep" gives 9, while "sep" or a Spanish abbreviation gives
// 0.
int u_ddcal::of_mes_de_abreviatura(const QString& abreviatura)
{
    static const char* const abbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i)
        if (abreviatura == QLatin1String(abbreviations[i]))
            return i + 1;
    return 0;
}

int u_ddcal::of_dias_del_mes(int mes, int anio)
{
    switch (mes) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    case 2: {
        // 2024 and 2000 have 29 days, 2023 and 1900 have 28.
        const bool bisiesto = anio % 4 == 0 && (anio % 100 != 0 || anio % 400 == 0);
        return bisiesto ? 29 : 28;
    }
    // With 0 days, of_llenar_dias writes no number and leaves the grid blank.
    default: return 0;
    }
}

// ---- drawing ----

int u_ddcal::celda_del_dia(int anio, int mes, int dia) const
{
    const QDate primero(anio, mes, 1);
    // 1 March 2024 is a Friday, weekday 6, so the 10th falls in cell 10 + 6 - 1 = 15, the first of
    // the third row and a Sunday. An invalid month counts as starting in column 1.
    return dia + (primero.isValid() ? weekday(primero) : 1) - 1;
}

void u_ddcal::escribir_titulo() { dw_cal_->set_caption(of_nombre_mes(mes_) + u' ' + QString::number(anio_)); }

// primer_dia is the cell of day 1, from 1 to 7. For March 2024, with 6 and 31 days, cells 1 to 6
// are blanked, day 1 is then written over the blank in cell 6, day 31 lands in cell 36, and the
// rest is blanked so that nothing of a longer month remains.
void u_ddcal::of_llenar_dias(int primer_dia, int dias)
{
    for (int i = 1; i <= primer_dia; ++i)
        dw_cal_->set_item(i, QString());
    for (int i = 1; i <= dias; ++i) {
        const int c = primer_dia + i - 1;
        dw_cal_->set_item(c, QString::number(i));
        // Cells 1, 8, 15 and so on form the Sunday column.
        if (c % 7 == 1)
            dw_cal_->set_text_color(cell_name(c), color_domingo_);
    }
    dw_cal_->set_text_color(QStringLiteral("st_dia1"), color_domingo_);
    for (int i = primer_dia + dias; i <= kCells; ++i)
        dw_cal_->set_item(i, QString());
    // Takes the selection border away and forgets the cell; a caller that wants a day marked must
    // do so after this call.
    if (celda_actual_ != 0)
        dw_cal_->set_border(celda_actual_, u_ddcal_texto::BorderNone);
    celda_actual_ = 0;
}

void u_ddcal::of_mostrar_mes(const QDate& fecha)
{
    // Without a date the grid shows today's month with no day selected.
    const QDate mostrada = fecha.isValid() ? fecha : rt::Clock::today();
    // These are set even without a date, so that the arrows and a picked cell work from the month
    // shown.
    mes_ = mostrada.month();
    anio_ = mostrada.year();
    dia_ = mostrada.day();
    const int celda = celda_del_dia(anio_, mes_, dia_);
    escribir_titulo();
    of_llenar_dias(weekday(QDate(anio_, mes_, 1)), of_dias_del_mes(mes_, anio_));
    if (!fecha.isValid()) {
        fecha_actual_ = QDate();
        return;
    }
    if (marcar_seleccion_)
        dw_cal_->set_border(celda, u_ddcal_texto::BorderLowered);
    // The cell is remembered even when marking is off; clearing a border that was not drawn does
    // no harm.
    celda_actual_ = celda;
    fecha_actual_ = fecha;
}

// Redraws the grid for a month and marks dia_ in it. It leaves fecha_actual_, the field and the
// bar alone, so the caller must bring them into line, as paso_de_mes does. With dia_ at 31,
// February 2023 would bring it down to 28.
void u_ddcal::of_dibujar_mes(int anio, int mes)
{
    rt::HourGlass reloj;
    // Drawing is held back until the whole month is written, so the redraw must be switched on
    // again at the end.
    dw_cal_->set_redraw(false);
    mes_ = mes;
    anio_ = anio;
    // A day the month lacks comes down to its last day; day 1 ends the search in any case.
    while (dia_ > 1 && !QDate::isValid(anio_, mes_, dia_))
        --dia_;
    const QDate primero(anio_, mes_, 1);
    const int primer_dia = primero.isValid() ? weekday(primero) : 1;
    const int celda = celda_del_dia(anio_, mes_, dia_);
    if (celda_actual_ != 0)
        dw_cal_->set_border(celda_actual_, u_ddcal_texto::BorderNone);
    escribir_titulo();
    of_llenar_dias(primer_dia, of_dias_del_mes(mes_, anio_));
    // Stepping months always shows where the day is, whatever marcar_seleccion says.
    dw_cal_->set_border(celda, u_ddcal_texto::BorderLowered);
    celda_actual_ = celda;
    dw_cal_->set_redraw(true);
}

int u_ddcal::of_posicionar_barra(const QDate& fecha)
{
    // The maximum stands for the current month after its 1st, the position left of it for its
    // 1st, and each further position for one month earlier; later months show as the maximum.
    const int maximo = hsb_->maximum();
    const QDate hoy = rt::Clock::today();
    int posicion;
    if (!fecha_actual_.isValid() || !fecha.isValid()) {
        // Without a date the bar stands on the current month's 1st.
        posicion = maximo - 1;
    } else if (fecha_actual_.year() == hoy.year() && fecha_actual_.month() == hoy.month()) {
        posicion = fecha.day() == 1 ? maximo - 1 : maximo;
    } else if (fecha_actual_ > hoy) {
        posicion = maximo;
    } else {
        // With today in May 2024 and a date in March 2024, meses is 2 and the position 600 - 1 - 2
        // = 597, which barra_movida turns back into March. A date more than 599 months back gives
        // a negative position, which the bar's range raises to 0.
        const int meses = (hoy.year() * 12 + hoy.month()) - (fecha.year() * 12 + fecha.month());
        posicion = meses < 0 ? maximo : maximo - 1 - meses;
    }
    hsb_->setValue(posicion);
    return 1;
}

// Sets the date from code: all parts follow, and no date event is fired from here. An invalid date
// empties the selection. fecha_actual_ has to be set before the bar is placed, because
// of_posicionar_barra reads it as well as its argument.
void u_ddcal::of_set_fecha(const QDate& fecha)
{
    fecha_actual_ = fecha.isValid() ? fecha : QDate();
    of_mostrar_mes(fecha_actual_);
    dw_date_->set_fecha(fecha_actual_);
    // Comes after the drawing, so a colour given to of_set_color serves this draw and the
    // following ones use red again.
    of_set_color(kRed);
    of_posicionar_barra(fecha_actual_);
}

// ---- colours and layout ----

int u_ddcal::of_set_colores(std::int32_t colour)
{
    set_back_color(colour);
    dw_cal_->set_grid_color(colour);
    for (int n = 1; n <= kCells; ++n)
        dw_cal_->set_object_back_color(cell_name(n), colour);
    for (int n = 1; n <= 7; ++n)
        dw_cal_->set_object_back_color(QStringLiteral("st_dia%1").arg(n), colour);
    dw_cal_->set_object_back_color(QStringLiteral("st_month"), colour);
    return 1;
}

// Colours the control and the date field; of_set_colores does the control and the grid instead.
void u_ddcal::of_color_fondo(std::int32_t colour)
{
    set_back_color(colour);
    dw_date_->set_field_color(colour);
}

void u_ddcal::of_acomodar(int width)
{
    // The width comes in the framework's units and is kept in pixels, which the layout works with.
    ancho_px_ = rt::Units::to_px_x(width);
    acomodar_partes();
}

void u_ddcal::acomodar_partes()
{
    const int w = ancho_px_;
    QWidget* campo = dw_date_->widget();
    // The field keeps its own position and the arrow button follows it; the grid and the bar start
    // at the left edge. At the default width the next-month picture stands at 168 - 2 - 18 = 148.
    campo->setGeometry(campo->x(), campo->y(), w, kFieldHeight);
    p_ddlb_->setGeometry(campo->x() + w, campo->y(), kButtonWidth, kFieldHeight);
    const int top = kFieldHeight + kGap;
    dw_cal_->widget()->setGeometry(0, top, w, u_ddcal_vista_mes::kHeight);
    p_prev1_->setGeometry(kGap, top + kGap, kPictureSize, kPictureSize);
    p_next1_->setGeometry(w - kGap - kPictureSize, top + kGap, kPictureSize, kPictureSize);
    hsb_->setGeometry(0, top + u_ddcal_vista_mes::kHeight, w, kBarHeight);
    // Closed, the control is just the field; open, it drops over what lies below it.
    const int alto = grilla_visible() ? hsb_->geometry().bottom() + 1 : kFieldHeight;
    widget()->resize(std::max(w, campo->x() + w + kButtonWidth), alto);
}

void u_ddcal::mostrar_grilla(bool visible)
{
    // The grid's visibility is set before the layout, because acomodar_partes takes the control's
    // height from it.
    dw_cal_->set_visible(visible);
    p_prev1_->setVisible(visible);
    p_next1_->setVisible(visible);
    hsb_->setVisible(visible);
    acomodar_partes();
    if (visible)
        widget()->raise();
}

// ---- navigation ----

int u_ddcal::of_mes_anterior() { return paso_de_mes(-1); }

int u_ddcal::of_mes_siguiente() { return paso_de_mes(+1); }

// Moves one month back or forward and carries the year: December 2023 and +1 give month 13, which
// becomes January 2024. Only steps of one are carried correctly. From 31 January the step leads to
// 1 February, settled before of_dibujar_mes so that its own lowering of the day finds nothing to
// do.
int u_ddcal::paso_de_mes(int paso)
{
    mes_ += paso;
    if (mes_ < 1) {
        mes_ = 12;
        --anio_;
    } else if (mes_ > 12) {
        mes_ = 1;
        ++anio_;
    }
    // A day the new month lacks becomes the 1st.
    if (!QDate::isValid(anio_, mes_, dia_))
        dia_ = 1;
    of_dibujar_mes(anio_, mes_);
    // The date is complete before the field, the bar and the holder are told, so a handler of the
    // event already sees the new month.
    fecha_actual_ = QDate(anio_, mes_, dia_);
    dw_date_->set_fecha(fecha_actual_);
    of_posicionar_barra(fecha_actual_);
    fire_on_holder(QStringLiteral("ue_cambio_fecha"));
    return 1;
}

// Works as a toggle: a second call closes the grid and leaves the date as it is.
int u_ddcal::of_abrir_calendario()
{
    if (grilla_visible()) {
        mostrar_grilla(false);
        return 1;
    }
    // Opens on the current month with nothing marked when there is no date; otherwise the month is
    // redrawn from the day, month and year last stored.
    if (!fecha_actual_.isValid()) {
        of_set_fecha(QDate());
    } else {
        if (dia_ == 0)
            dia_ = 1;
        of_set_fecha(QDate(anio_, mes_, dia_));
    }
    mostrar_grilla(true);
    dw_cal_->set_focus();
    return 1;
}

void u_ddcal::of_cerrar_calendario()
{
    if (!grilla_visible())
        return;
    // The click runs of_abrir_calendario, which closes a visible grid. The test above is needed,
    // since on a closed calendar the same click would open it.
    p_ddlb_->click();
    dw_cal_->set_focus();
}

void u_ddcal::of_enfocar_calendario()
{
    if (!grilla_visible())
        p_ddlb_->click();
    // The focus is set by a posted call, which runs later, once the current event is done. The
    // control may be gone by then, so the grid is held by a weak reference and tested.
    rt::WeakRef<u_ddcal_grilla> grilla(dw_cal_.get());
    rt::Application::post([grilla] {
        if (u_ddcal_grilla* g = grilla.get())
            g->set_focus();
    });
}

// Qt moves the slider position before this signal and takes it over as the value afterwards.
// Whatever position is set here is therefore the one that stays.
void u_ddcal::mover_barra(int accion)
{
    switch (accion) {
    case QAbstractSlider::SliderSingleStepSub:
        of_mes_anterior();
        trigger_event(QStringLiteral("ue_cambio_fecha"));
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        of_mes_siguiente();
        trigger_event(QStringLiteral("ue_cambio_fecha"));
        break;
    case QAbstractSlider::SliderMove:
        // While the thumb is dragged, value() may still be the old one; sliderPosition() is where
        // the thumb stands.
        barra_movida(hsb_->sliderPosition());
        break;
    default:
        // Page steps and jumps change no month, so the thumb stays where it was.
        hsb_->setSliderPosition(hsb_->value());
        break;
    }
}

void u_ddcal::barra_movida(int posicion)
{
    const QDate hoy = rt::Clock::today();
    const QDate siguiente = QDate(hoy.year(), hoy.month(), 1).addMonths(1);
    const int maximo = hsb_->maximum();
    // The inverse of of_posicionar_barra. In May 2024 siguiente is 1 June: position 600 gives 31
    // May, 599 gives 1 May, 597 gives 1 March and 0 gives 1 June 1974. The bar is not placed
    // again, as the thumb already stands there.
    const QDate fecha = posicion >= maximo ? siguiente.addDays(-1) : siguiente.addMonths(-(maximo - posicion));
    fecha_actual_ = fecha;
    dw_date_->set_fecha(fecha);
    of_mostrar_mes(fecha);
    trigger_event(QStringLiteral("ue_cambio_fecha"));
}

// ---- day selection ----

void u_ddcal::of_seleccionar_celda(const QString& objeto, int celda)
{
    if (!permitir_seleccion_)
        return;
    // Headings, the title, lines and the empty background are no days; the test below then accepts
    // only names that start with "cell".
    if (objeto == QLatin1String("datawindow") || objeto.isEmpty() || objeto == QLatin1String("st_month")
        || objeto.startsWith(QLatin1String("st_dia")) || objeto == QLatin1String("linea"))
        return;
    if (!objeto.startsWith(QLatin1String("cell")) || celda == 0)
        return;
    const std::optional<QString> texto = dw_cal_->item(celda);
    // The blank cells before day 1 and after the last day pick nothing.
    if (!texto || texto->isEmpty())
        return;
    marcar_dia(celda, *texto);
    fire_on_holder(QStringLiteral("ue_cambio_fecha"));
}

// The day comes from the cell's text, the month and year from the last draw. The old border goes
// before the new one is set, so picking the same cell again leaves it marked.
void u_ddcal::marcar_dia(int celda, const QString& texto)
{
    dia_ = texto.toInt();
    if (celda_actual_ != 0)
        dw_cal_->set_border(celda_actual_, u_ddcal_texto::BorderNone);
    if (marcar_seleccion_)
        dw_cal_->set_border(celda, u_ddcal_texto::BorderLowered);
    celda_actual_ = celda;
    fecha_actual_ = QDate(anio_, mes_, dia_);
    dw_date_->set_fecha(fecha_actual_);
}

void u_ddcal::cambiar_celda(int celda)
{
    // Like a click, a change of cell picks nothing while selection is switched off.
    if (!permitir_seleccion_ || celda == 0)
        return;
    const std::optional<QString> texto = dw_cal_->item(celda);
    if (!texto || texto->isEmpty())
        return;
    marcar_dia(celda, *texto);
    trigger_event(QStringLiteral("ue_cambio_fecha"));
}

// Takes the cell's day as the final choice and announces ue_seleccionar, not ue_cambio_fecha. The
// border and celda_actual_ are left as they are, unlike in marcar_dia.
void u_ddcal::elegir_dia(int celda)
{
    if (!permitir_seleccion_)
        return;
    const std::optional<QString> texto = dw_cal_->item(celda);
    if (!texto || texto->isEmpty())
        return;
    dia_ = texto->toInt();
    fecha_actual_ = QDate(anio_, mes_, dia_);
    dw_date_->set_fecha(fecha_actual_);
    trigger_event(QStringLiteral("ue_seleccionar"));
}

RT_REGISTER_CLASS(u_ddcal);
