/*
 * Paints a rounded rectangle from two stored colours; a setter stores its colour and schedules the
 * repaint in which paintEvent() reads both.
 */
#include "win/RoundRectangle.h"

#include "win/UserObject.h"

#include <QPainter>

namespace rt {

namespace {
constexpr int k_ancho_de_linea = 3; // pixels
constexpr qreal k_radio = 6;
} // namespace

RoundRectangle::RoundRectangle(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void RoundRectangle::set_fill_color(std::int32_t colour)
{
    fill_ = colour;
    update();
}

void RoundRectangle::set_line_color(std::int32_t colour)
{
    line_ = colour;
    update();
}

void RoundRectangle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(UserObject::to_qcolor(line_), k_ancho_de_linea));
    p.setBrush(UserObject::to_qcolor(fill_));
    // The pen is centred on the outline, so the edges move in by 1.5 pixels to keep the 3-pixel
    // line from being cut off.
    const qreal half = k_ancho_de_linea / 2.0;
    p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), k_radio, k_radio);
}

} // namespace rt
