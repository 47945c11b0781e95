/*
 * Paints the dialog icons and the splash background in code. The icons start from lienzo, a
 * transparent square of the asked side, and take most of their measures as fractions of that side,
 * with outlines at least one pixel wide. Circle icons share circulo and letra, while the others
 * draw their own shapes.
 */
#include "dialogs/n_iconos_de_dialogos.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>

namespace {

// Text height is a share of the box, at least 6 pixels: a box of 30 at 0.7 gives 21. The painter
// keeps the font and pen set here.
void letra(QPainter& p, const QRectF& caja, const QString& texto, const QColor& color, double escala)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(std::max(6, static_cast<int>(caja.height() * escala)));
    p.setFont(f);
    p.setPen(color);
    p.drawText(caja, Qt::AlignCenter, texto);
}

void circulo(QPainter& p, const QRectF& caja, const QColor& claro, const QColor& oscuro)
{
    // The light spot sits a fifth of the box up and left of the centre. Beyond the radius the dark
    // colour continues, so the lower right edge is fully dark.
    QRadialGradient g(caja.center() - QPointF(caja.width() / 5, caja.height() / 5), caja.width() * 0.7);
    g.setColorAt(0, claro);
    g.setColorAt(1, oscuro);
    p.setPen(QPen(oscuro.darker(130), std::max(1.0, caja.width() / 24)));
    p.setBrush(g);
    p.drawEllipse(caja);
}

} // namespace

QPixmap n_iconos_de_dialogos::circulo_con_letra(int lado, const QColor& claro, const QColor& oscuro, const QString& texto)
{
    QPixmap px = lienzo(lado);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    // One pixel is left free on each side for the outer half of the outline: at 32 the pen is 1.25
    // wide, so 0.625 lies outside the box.
    const QRectF caja(1, 1, lado - 2, lado - 2);
    circulo(p, caja, claro, oscuro);
    letra(p, caja, texto, Qt::white, 0.7);
    return px;
}

QPixmap n_iconos_de_dialogos::lienzo(int lado)
{
    QPixmap px(lado, lado);
    // A new pixmap has undefined contents, so it must be filled before anything is painted.
    px.fill(Qt::transparent);
    return px;
}

QPixmap n_iconos_de_dialogos::informacion(int lado)
{
    return circulo_con_letra(lado, QColor(120, 170, 255), QColor(20, 70, 190), QStringLiteral("i"));
}

QPixmap n_iconos_de_dialogos::pregunta(int lado)
{
    return circulo_con_letra(lado, QColor(110, 200, 190), QColor(20, 120, 120), QStringLiteral("?"));
}

QPixmap n_iconos_de_dialogos::alto(int lado)
{
    QPixmap px = lienzo(lado);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF octagono;
    const QPointF c(lado / 2.0, lado / 2.0);
    const double r = lado / 2.0 - 1;
    for (int i = 0; i < 8; ++i) {
        // Starting at 22.5 degrees puts flat sides, not corners, at the top, bottom, left and
        // right.
        const double a = (22.5 + 45.0 * i) * M_PI / 180.0;
        octagono << c + QPointF(r * std::cos(a), r * std::sin(a));
    }
    QLinearGradient g(0, 0, 0, lado);
    g.setColorAt(0, QColor(235, 70, 60));
    g.setColorAt(1, QColor(160, 20, 20));
    p.setPen(QPen(QColor(110, 10, 10), std::max(1.0, lado / 24.0)));
    p.setBrush(g);
    p.drawPolygon(octagono);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The bar is centred: 0.22 + 0.56 + 0.22 and 0.42 + 0.16 + 0.42 both make 1.
    p.drawRoundedRect(QRectF(lado * 0.22, lado * 0.42, lado * 0.56, lado * 0.16), lado * 0.04, lado * 0.04);
    return px;
}

QPixmap n_iconos_de_dialogos::exclamacion(int lado)
{
    QPixmap px = lienzo(lado);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangulo;
    triangulo.moveTo(lado / 2.0, 1.5);
    triangulo.lineTo(lado - 1.5, lado - 2.0);
    triangulo.lineTo(1.5, lado - 2.0);
    triangulo.closeSubpath();
    QLinearGradient g(0, 0, 0, lado);
    g.setColorAt(0, QColor(255, 225, 90));
    g.setColorAt(1, QColor(235, 170, 20));
    p.setPen(QPen(QColor(150, 100, 0), std::max(1.0, lado / 24.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPath(triangulo);
    // The box starts below the tip, so the mark sits where the triangle is wide enough.
    letra(p, QRectF(0, lado * 0.22, lado, lado * 0.75), QStringLiteral("!"), QColor(40, 30, 0), 0.75);
    return px;
}

QPixmap n_iconos_de_dialogos::foro(int lado)
{
    QPixmap px = lienzo(lado);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    // Coordinates are on a grid of 16 units; at a side of 32 each unit is 2 pixels.
    const double s = lado / 16.0;
    p.setPen(QPen(QColor(31, 38, 105), std::max(1.0, s)));
    p.setBrush(QColor(255, 255, 255));
    p.drawRoundedRect(QRectF(5 * s, 5 * s, 10 * s, 7 * s), 2 * s, 2 * s);
    p.setBrush(QColor(62, 201, 167));
    QPainterPath burbuja;
    burbuja.addRoundedRect(QRectF(1 * s, 1 * s, 10 * s, 7 * s), 2 * s, 2 * s);
    burbuja.moveTo(3 * s, 8 * s);
    burbuja.lineTo(3 * s, 11 * s);
    burbuja.lineTo(6 * s, 8 * s);
    // Bubble and tail are merged into one outline, so no line is drawn where they meet. It is
    // painted last and covers a corner of the white bubble.
    p.drawPath(burbuja.simplified());
    return px;
}

QPixmap n_iconos_de_dialogos::fondo_splash(const QSize& tamano)
{
    QPixmap px(tamano);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, tamano.width(), tamano.height());
    g.setColorAt(0, QColor(31, 38, 105));
    g.setColorAt(1, QColor(0, 91, 157));
    p.fillRect(px.rect(), g);
    // Rising bars, as a ledger's columns.
    const int barras = 7;
    // Seven bars and eight equal gaps make 15 parts: at a width of 600 each is 40, and the bars
    // start at 40, 120 and so on.
    const double ancho = tamano.width() / (barras * 2.0 + 1);
    for (int i = 0; i < barras; ++i) {
        // Heights rise from 18% to 66% and opacity from 40 to 112, left to right.
        const double alto = tamano.height() * (0.18 + 0.08 * i);
        QColor c(186, 226, 246);
        c.setAlpha(40 + 12 * i);
        p.fillRect(QRectF(ancho * (2 * i + 1), tamano.height() - alto, ancho, alto), c);
    }
    p.setPen(QPen(QColor(62, 201, 167), 3));
    // Drawn after the bars, 38% above the bottom, so it crosses the last four of them.
    p.drawLine(QPointF(0, tamano.height() * 0.62), QPointF(tamano.width(), tamano.height() * 0.62));
    return px;
}
