#pragma once

#include <QWidget>

#include <cstdint>

namespace rt {

// The runtime's rounded rectangle drawn on a window: a fill colour and a line colour (colour
// values of the scripts), a line as wide as the runtime draws it. Not a control: it takes no
// focus and no clicks.
class RoundRectangle : public QWidget {
public:
    explicit RoundRectangle(QWidget* parent = nullptr);

    std::int32_t fill_color() const { return fill_; }
    void set_fill_color(std::int32_t colour);
    std::int32_t line_color() const { return line_; }
    void set_line_color(std::int32_t colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int32_t fill_ = 0xFFFFFF;
    std::int32_t line_ = 0;
};

} // namespace rt
