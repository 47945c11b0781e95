#pragma once

#include "win/Window.h"

#include <memory>

class QLabel;
class u_dw_busqueda;

// The master-search box at the frame's side: a one-line field; Enter with a text that is not
// blank hands the text, as typed, to the frame: in the message object's string parameter and
// as the argument of the event "ue_hacer_busqueda" posted to the frame. The box places itself
// against the frame's right edge when it opens and never closes or hides itself.
class w_mastersearch : public rt::Window {
public:
    static constexpr int ancho_de_diseno = 1714;
    static constexpr int y_de_diseno = 165;

    w_mastersearch();
    ~w_mastersearch() override;

    u_dw_busqueda* dw_1() const { return dw_1_.get(); }
    QLabel* st_1() const { return st_1_; }

protected:
    void create_controls() override;

private:
    rt::Value open(const rt::Args&);
    rt::Value activate(const rt::Args&);
    rt::Value ue_focus(const rt::Args&);
    rt::Value ue_enter(const rt::Args&);

    QLabel* st_1_ = nullptr;
    std::unique_ptr<u_dw_busqueda> dw_1_;
};
