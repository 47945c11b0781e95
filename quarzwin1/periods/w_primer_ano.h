#pragma once

#include "win/Window.h"

#include <memory>

class QPushButton;

namespace rt {
class DataWindow;
}

// Asks the year of a company's first fiscal year, proposing last year. It answers the accepted
// year as text, and "" when cancelled however the window closed. A year more than
// gi_anos_atras years back is accepted only after the user confirms it.
class w_primer_ano : public rt::Window {
public:
    w_primer_ano();
    ~w_primer_ano() override;

    QPushButton* pb_1() const { return pb_1_; } // accept
    QPushButton* pb_2() const { return pb_2_; } // cancel
    rt::DataWindow* dw_1() const { return dw_1_.get(); }

protected:
    void create_controls() override;

private:
    void aceptar();

    QPushButton* pb_2_ = nullptr;
    QPushButton* pb_1_ = nullptr;
    std::unique_ptr<rt::DataWindow> dw_1_;
};
