#pragma once

#include <QRect>

namespace rt {

// The one rule between the runtime's window units and pixels, at 96 dots per inch:
// 32 units across make 7 pixels (0.21875 px per unit), 4 units down make 1 pixel.
// Every geometry the program states in units goes through here.
class Units {
public:
    static int to_px_x(int units);
    static int to_px_y(int units);
    static int from_px_x(int px);
    static int from_px_y(int px);
    static QRect to_px(int x, int y, int width, int height);
};

} // namespace rt
