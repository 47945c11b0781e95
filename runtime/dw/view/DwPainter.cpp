/*
 * Turns layout primitives into QPainter calls, one switch on the kind at a time. Selections,
 * lines, shapes and pictures are finished in the first switch; buttons, check boxes, group boxes
 * and texts go on to get a background and a font, and only texts run to the end, where the border
 * is drawn over them. Pen, brush and font stay set on the shared painter from one primitive to the
 * next, so a branch sets what it needs and clears a brush it has used.
 */
#include "dw/view/DwPainter.h"

#include <QFile>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace rt {

DwPainter::DwPainter(QPainter& painter) : p_(painter)
{
    // Qt sizes point fonts by the device's resolution, and the caller's scale would enlarge them
    // again. At 600 dpi the factor is 0.16: a 10 point font is set at 1.6, and a painter scaled by
    // 6.25 brings it back to 10.
    if (QPaintDevice* d = painter.device(); d && d->logicalDpiY() > 0)
        font_factor_ = 96.0 / d->logicalDpiY();
}

const QFont& DwPainter::device_font(const QFont& font)
{
    // A font given in pixels has a point size of -1 and needs no correction.
    if (font_factor_ == 1.0 || font.pointSizeF() <= 0)
        return font;
    // The reference returned may be to the one cached font, so it holds only until a call with
    // another font.
    if (!has_font_ || !(font == given_font_)) {
        given_font_ = font;
        device_font_ = font;
        device_font_.setPointSizeF(font.pointSizeF() * font_factor_);
        has_font_ = true;
    }
    return device_font_;
}

void DwPainter::draw(const QList<DwPrimitive>& primitives)
{
    // List order is stacking order: later primitives cover earlier ones.
    for (const DwPrimitive& p : primitives)
        draw(p);
}

void DwPainter::draw(const DwPrimitive& d)
{
    using Kind = DwPrimitive::Kind;
    switch (d.kind) {
    case Kind::Selection:
        // Translucent, so what was drawn before it stays readable.
        p_.fillRect(d.rect, QColor(0, 120, 215, 70));
        return;
    case Kind::Line:
        p_.setPen(QPen(d.color, d.pen_width, d.pen_style));
        p_.drawLine(d.line);
        return;
    case Kind::Rect:
    case Kind::RoundRect:
    case Kind::Ellipse: {
        p_.setPen(d.pen_style == Qt::NoPen ? QPen(Qt::NoPen) : QPen(d.color, d.pen_width, d.pen_style));
        p_.setBrush(d.brush.isValid() ? QBrush(d.brush) : QBrush(Qt::NoBrush));
        // A pen straddles its path, so the shape shrinks by half the pen's width and the stroke
        // stays inside the rectangle: with a pen of 2, a box from 0 to 10 is traced from 1 to 9.
        const QRectF r = d.rect.adjusted(d.pen_width / 2, d.pen_width / 2, -d.pen_width / 2, -d.pen_width / 2);
        if (d.kind == Kind::Rect)
            p_.drawRect(r);
        else if (d.kind == Kind::Ellipse)
            p_.drawEllipse(r);
        else
            p_.drawRoundedRect(r, d.radius_x, d.radius_y);
        // A brush left set would fill the next outline drawn without one of its own, such as a
        // group box or a text's box border.
        p_.setBrush(Qt::NoBrush);
        return;
    }
    case Kind::Picture: {
        // A missing file leaves the area untouched. The empty source rectangle means the whole
        // pixmap.
        if (QFile::exists(d.text))
            p_.drawPixmap(d.rect, QPixmap(d.text), QRectF());
        return;
    }
    default: break;
    }

    // Must come before the contents, which it would otherwise cover.
    if (d.background.isValid())
        p_.fillRect(d.rect, d.background);
    p_.setFont(device_font(d.font));
    const QRectF inner = d.rect.adjusted(2, 0, -2, 0);
    switch (d.kind) {
    case Kind::Button: {
        QPainterPath path;
        path.addRoundedRect(d.rect.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        p_.fillPath(path, QColor(232, 232, 232));
        p_.setPen(QPen(QColor(140, 140, 140), 1));
        p_.drawPath(path);
        p_.setPen(d.color);
        const QPixmap picture = d.picture.isEmpty() ? QPixmap() : QPixmap(d.picture);
        // Also the case of a file that cannot be loaded: the button then shows its text alone.
        if (picture.isNull()) {
            p_.drawText(d.rect, Qt::AlignCenter, d.text);
            return;
        }
        // The picture at its own size where it fits, left of the text when there is one.
        const QSizeF size = QSizeF(picture.size()).scaled(d.rect.size() - QSizeF(4, 4), Qt::KeepAspectRatio)
                                .boundedTo(QSizeF(picture.size()));
        // Picture, gap and text are centred as one block. In a button 80 wide, a picture 20 wide
        // and a text of 30 make 54 with the gap, so the picture starts at 13 and the text at 37.
        const qreal gap = d.text.isEmpty() ? 0 : 4;
        const qreal text_width = d.text.isEmpty() ? 0 : p_.fontMetrics().horizontalAdvance(d.text);
        const qreal left = d.rect.center().x() - (size.width() + gap + text_width) / 2;
        const QRectF place(QPointF(left, d.rect.center().y() - size.height() / 2), size);
        p_.drawPixmap(place, picture, QRectF(picture.rect()));
        if (!d.text.isEmpty())
            p_.drawText(QRectF(place.right() + gap, d.rect.top(), text_width + 2, d.rect.height()),
                        Qt::AlignLeft | Qt::AlignVCenter, d.text);
        return;
    }
    case Kind::CheckBox: {
        // The box shrinks with a low row. At its full 12 it spans 2 to 14 from the left, and the
        // text starts at 18.
        const double side = std::min(12.0, d.rect.height() - 2);
        const QRectF box(d.rect.left() + 2, d.rect.center().y() - side / 2, side, side);
        p_.setPen(QPen(QColor(90, 90, 90), 1));
        p_.setBrush(Qt::white);
        p_.drawRect(box);
        p_.setBrush(Qt::NoBrush);
        if (d.checked) {
            p_.setPen(QPen(Qt::black, 1.6));
            p_.drawLine(QPointF(box.left() + side * 0.2, box.top() + side * 0.55),
                        QPointF(box.left() + side * 0.42, box.bottom() - side * 0.2));
            p_.drawLine(QPointF(box.left() + side * 0.42, box.bottom() - side * 0.2),
                        QPointF(box.right() - side * 0.15, box.top() + side * 0.2));
        }
        p_.setPen(d.color);
        p_.drawText(d.rect.adjusted(side + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, d.text);
        return;
    }
    case Kind::GroupBox: {
        p_.setPen(QPen(QColor(160, 160, 160), 1));
        // The top edge is lowered to about the middle of the 14 pixel title strip, so the title
        // sits on the frame's line.
        p_.drawRect(d.rect.adjusted(0.5, 6.5, -0.5, -0.5));
        const QRectF title(d.rect.left() + 8, d.rect.top(), d.rect.width() - 16, 14);
        p_.setPen(d.color);
        p_.drawText(title, Qt::AlignLeft | Qt::AlignTop, d.text);
        return;
    }
    default: break;
    }
    p_.setPen(d.color);
    if (!d.lines.isEmpty()) {
        // The layout's lines at its pitch, never broken again: the device's metrics may differ
        // by a hair, and a line that comes out a little wider is drawn whole.
        const double block = d.lines.size() * d.line_height;
        // Centred unless the alignment says top or bottom. Three lines at a pitch of 16 in a
        // height of 60 start 6 below the top, or 12 when aligned to the bottom; a block taller
        // than the rectangle starts above it when centred.
        double top = d.rect.top() + (d.rect.height() - block) / 2;
        if (d.alignment & Qt::AlignTop)
            top = d.rect.top();
        else if (d.alignment & Qt::AlignBottom)
            top = d.rect.bottom() - block;
        // Only the horizontal alignment is kept: the vertical one has already placed the block,
        // and each line is centred within its own pitch.
        const int flags = int(d.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine |
                          Qt::TextDontClip;
        for (const QString& line : d.lines) {
            p_.drawText(QRectF(inner.left(), top, inner.width(), d.line_height), flags, line);
            top += d.line_height;
        }
    } else {
        // Single-line mode would turn a line break into a space, so a text holding one is drawn in
        // word wrap mode.
        const int flags = int(d.alignment) | (d.text.contains(u'\n') ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine));
        p_.drawText(inner, flags, d.text);
    }
    switch (d.border) {
    case 2:
        p_.setPen(QPen(Qt::black, 1));
        p_.drawRect(d.rect.adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    case 4:
        p_.setPen(QPen(Qt::black, 1));
        p_.drawLine(d.rect.bottomLeft(), d.rect.bottomRight());
        break;
    case 5:
    case 6: {
        const QColor dark(128, 128, 128), light(255, 255, 255);
        const QRectF r = d.rect.adjusted(0.5, 0.5, -0.5, -0.5);
        // Light falls from the top left: 5 has dark top and left edges and looks sunk, 6 swaps the
        // two colours and looks raised.
        p_.setPen(d.border == 5 ? dark : light);
        p_.drawLine(r.topLeft(), r.topRight());
        p_.drawLine(r.topLeft(), r.bottomLeft());
        p_.setPen(d.border == 5 ? light : dark);
        p_.drawLine(r.bottomLeft(), r.bottomRight());
        p_.drawLine(r.topRight(), r.bottomRight());
        break;
    }
    default: break;
    }
}

} // namespace rt
