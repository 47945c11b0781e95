#pragma once

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace rt {

// One drawn thing of a DataWindow as the layout leaves it: a text, a line, a shape, a button
// or a check box, placed in pixels at 96 dots per inch from the origin of its page (or, on
// screen, of the rows). Screen, print preview, printing and PDF draw the same primitives;
// hit testing and accessibility read them too.
struct DwPrimitive {
    enum class Kind { Text, Line, Rect, RoundRect, Ellipse, Button, CheckBox, GroupBox, Picture, Selection };

    Kind kind = Kind::Text;
    QRectF rect;
    QLineF line;           // lines only
    QString text;          // shown text; the file name of a picture
    QStringList lines;     // a wrapped text's lines as the layout broke it; empty for one line
    qreal line_height = 0; // and the distance between their tops
    QString picture;       // buttons: the file of the picture they show, "" for none
    QString object;        // the definition's object name; empty for what the layout adds
    QString object_type;   // "column", "compute", "text", "button", ...
    int band = 0;          // index into DwLayout::band_names()
    int row = 0;           // the row the band was drawn for; 0 for none
    QFont font;
    QColor color;          // text or pen
    QColor background;     // invalid: transparent
    QColor brush;          // shapes; invalid: not filled
    qreal pen_width = 1;
    Qt::PenStyle pen_style = Qt::SolidLine;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int border = 0;        // 0 none, 2 box, 4 underline, 5 lowered, 6 raised
    qreal radius_x = 0;    // round rectangles
    qreal radius_y = 0;
    bool checked = false;  // check boxes
    bool editable = false; // a column the user can edit here
};

} // namespace rt
