/*
 * Runs a small response window around a one-row form, which starts out with last year's number.
 * Enter in the form presses the accept button and Escape presses the cancel button, so keys and
 * mouse share the same two ways out. aceptar() keeps the window open when the form refuses the
 * text, the year is null or the user backs out of the old-year question; otherwise it closes with
 * the year.
 */
#include "periods/w_primer_ano.h"

#include "app/globals.h"
#include "core/Clock.h"
#include "core/Registration.h"
#include "dw/view/DataWindow.h"
#include "win/Keyboard.h"
#include "win/MessageBox.h"
#include "win/Units.h"

#include <QPushButton>

namespace {
constexpr int k_ancho = 1800;
constexpr int k_alto_form = 260;
constexpr int k_boton_ancho = 400;
constexpr int k_boton_alto = 100;
constexpr int k_borde = 30;
} // namespace

w_primer_ano::w_primer_ano() : rt::Window(rt::WindowType::Response)
{
    set_class_name(QStringLiteral("w_primer_ano"));
    define_event(QStringLiteral("key"), [this](const rt::Args& a) {
        if (a.value(0).int_or(0) != rt::Keyboard::Escape)
            return rt::Value(std::int32_t(0));
        // Goes through the button, so Escape gives the same empty answer as a click; the button
        // exists only once create_controls() has run.
        pb_2_->click();
        return rt::Value(std::int32_t(1));
    });
}

w_primer_ano::~w_primer_ano() = default;

void w_primer_ano::create_controls()
{
    set_title(QStringLiteral("Primer año fiscal"));
    resize(k_ancho + 2 * k_borde, k_alto_form + k_boton_alto + 4 * k_borde);
    const auto boton = [this](const char* nombre, const QString& texto) {
        auto* b = new QPushButton(texto, widget());
        b->setObjectName(QString::fromLatin1(nombre));
        b->setAutoDefault(true);
        return b;
    };
    pb_2_ = boton("pb_2", QStringLiteral("&Cancelar"));
    QObject::connect(pb_2_, &QPushButton::clicked, pb_2_, [this] { close_with_return(QString()); });
    pb_1_ = boton("pb_1", QStringLiteral("&Aceptar"));
    QObject::connect(pb_1_, &QPushButton::clicked, pb_1_, [this] { aceptar(); });

    dw_1_ = std::make_unique<rt::DataWindow>();
    dw_1_->widget()->setObjectName(QStringLiteral("dw_1"));
    dw_1_->place_on(this);
    dw_1_->set_dataobject(QStringLiteral("d_primer_ano"));
    dw_1_->modify(QStringLiteral("datawindow.color='%1'").arg(qz::gl_color_fondo));
    // Set before the row is inserted so that the new row starts with it: during 2025 the form
    // opens with 2024.
    dw_1_->modify(QStringLiteral("ano.initial='%1'").arg(rt::Clock::today().year() - 1));
    dw_1_->insert_row(0);
    // Enter in the form accepts, as the default button would.
    dw_1_->set_script(QStringLiteral("key"), [this](const rt::Args& a) {
        if (a.value(0).int_or(0) != rt::Keyboard::Enter)
            return rt::Value(std::int32_t(0));
        pb_1_->click();
        return rt::Value(std::int32_t(1));
    });

    dw_1_->move(k_borde, k_borde);
    dw_1_->resize(k_ancho, k_alto_form);
    const int y = 2 * k_borde + k_alto_form;
    // Both buttons are right-aligned under the form: cancel starts at 30 + 1800 - 400 = 1430 and
    // accept at 1000, which leaves a gap of 30 between them.
    pb_2_->setGeometry(rt::Units::to_px(k_borde + k_ancho - k_boton_ancho, y, k_boton_ancho, k_boton_alto));
    pb_1_->setGeometry(rt::Units::to_px(k_borde + k_ancho - 2 * k_boton_ancho - k_borde, y, k_boton_ancho, k_boton_alto));
    QWidget::setTabOrder(dw_1_->widget(), pb_1_);
    QWidget::setTabOrder(pb_1_, pb_2_);
    dw_1_->set_row(1);
    dw_1_->set_column(QStringLiteral("ano"));
    dw_1_->set_focus();
}

void w_primer_ano::aceptar()
{
    // Brings text still being edited into the row first; without it, pressing Enter right after
    // typing would read the old year.
    if (dw_1_->accept_text() == -1)
        return;
    const std::optional<double> valor = dw_1_->get_item_number(1, QStringLiteral("ano"));
    if (!valor)
        return;
    const auto ano = static_cast<std::int16_t>(*valor);
    const int actual = rt::Clock::today().year();
    // With no limit set there is no question. With a limit of 5 in 2025, 2020 passes straight
    // through and 2019 asks; any answer but 1 returns to the form.
    if (qz::gi_anos_atras && ano < actual - *qz::gi_anos_atras &&
        rt::message_box(QStringLiteral("Alerta"),
                        QStringLiteral("Sobre crear un año fiscal que está más de %1 años antes que %2 ¿Está seguro que desea hacerlo?")
                            .arg(*qz::gi_anos_atras)
                            .arg(actual),
                        rt::Icon::Question, rt::Buttons::YesNo, 2) != 1)
        return;
    close_with_return(QString::number(ano));
}

RT_REGISTER_CLASS(w_primer_ano);
