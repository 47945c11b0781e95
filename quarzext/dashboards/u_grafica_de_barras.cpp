/*
 * Draws a column chart in which positive and negative amounts share one scale. The two extremes of
 * the amounts fix both the zero line and the scale, and the bar rectangles are worked out from
 * these at each call, so they follow the widget's present size. Painting uses the same geometry
 * that callers can query; handing over new bars only stores them and asks for a repaint.
 */
#include "dashboards/u_grafica_de_barras.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr int k_margen = 8;
constexpr int k_alto_de_etiquetas = 18;
const QColor k_positivo(68, 114, 196);
const QColor k_negativo(192, 80, 77);
} // namespace

u_grafica_de_barras::u_grafica_de_barras(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(160);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void u_grafica_de_barras::poner(const QList<Barra>& barras)
{
    barras_ = barras;
    update();
}

QRectF u_grafica_de_barras::area() const
{
    // The bottom gives up the label height besides the margin, which leaves room for the labels
    // under the bars.
    return QRectF(rect()).adjusted(k_margen, k_margen, -k_margen, -(k_margen + k_alto_de_etiquetas));
}

std::pair<double, double> u_grafica_de_barras::extremos() const
{
    // Both start at zero, so the scale always includes the zero line: with no negative amounts the
    // second stays 0 and the line falls at the bottom.
    double arriba = 0, abajo = 0;
    for (const Barra& b : barras_) {
        const double v = b.monto.to_double();
        arriba = std::max(arriba, v);
        abajo = std::max(abajo, -v);
    }
    return {arriba, abajo};
}

double u_grafica_de_barras::eje() const
{
    // The zero line parts the height in the proportion of the largest bar above and below it.
    const QRectF a = area();
    const auto [arriba, abajo] = extremos();
    // No bars, or only zeros, would make the division below 0 by 0.
    if (arriba + abajo <= 0)
        return a.bottom();
    // With amounts 300 and -100, a top of 8 and a height of 200, the line falls at 8 + 200 * 300 /
    // 400 = 158.
    return a.top() + a.height() * arriba / (arriba + abajo);
}

QList<QRectF> u_grafica_de_barras::rectangulos() const
{
    QList<QRectF> out;
    if (barras_.isEmpty())
        return out;
    const QRectF a = area();
    const auto [arriba, abajo] = extremos();
    const double escala = arriba + abajo > 0 ? a.height() / (arriba + abajo) : 0;
    const double y0 = eje();
    const double paso = a.width() / double(barras_.size());
    for (int i = 0; i < barras_.size(); ++i) {
        const double v = barras_[i].monto.to_double();
        // In that example the scale is 0.5: the 300 bar is 150 high, from 8 to 158, and the -100
        // bar hangs 50 below the line, to 208.
        const double alto = std::abs(v) * escala;
        // Each bar takes 70% of its step with 15% free on either side: a step of 100 gives a bar
        // 70 wide, starting 15 in.
        const double x = a.left() + i * paso + paso * 0.15;
        out << QRectF(x, v < 0 ? y0 : y0 - alto, paso * 0.7, alto);
    }
    return out;
}

void u_grafica_de_barras::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRectF a = area();
    const QList<QRectF> r = rectangulos();
    const double paso = barras_.isEmpty() ? 0 : a.width() / double(barras_.size());
    for (int i = 0; i < r.size(); ++i) {
        const QColor color = barras_[i].monto.sign() < 0 ? k_negativo : k_positivo;
        p.fillRect(r[i], color);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRectF(a.left() + i * paso, a.bottom() + 2, paso, k_alto_de_etiquetas), Qt::AlignCenter,
                   barras_[i].etiqueta);
    }
    p.setPen(QPen(Qt::gray, 1));
    const double y0 = eje();
    p.drawLine(QPointF(a.left(), y0), QPointF(a.right(), y0));
}
