#pragma once

#include "dw/view/DwPrimitive.h"

#include <QFont>
#include <QList>

class QPainter;

namespace rt {

// Draws a DataWindow's primitives. The painter's coordinates are pixels at 96 dots per inch
// (the caller scales for zoom, printer or PDF resolution); fonts are given in points at that
// resolution and are corrected for the device the painter draws on.
class DwPainter {
public:
    explicit DwPainter(QPainter& painter);

    void draw(const QList<DwPrimitive>& primitives);
    void draw(const DwPrimitive& primitive);

private:
    const QFont& device_font(const QFont& font);

    QPainter& p_;
    double font_factor_ = 1.0;
    // The last font turned for the device: the texts of a page repeat a handful of fonts.
    QFont given_font_;
    QFont device_font_;
    bool has_font_ = false;
};

} // namespace rt
