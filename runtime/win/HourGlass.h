#pragma once

namespace rt {

// The hour-glass pointer while an object of this class lives; nests.
class HourGlass {
public:
    HourGlass();
    ~HourGlass();
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;

    static int depth();
};

} // namespace rt
