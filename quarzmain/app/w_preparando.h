#pragma once

#include "win/Window.h"

class QLabel;

// The wait window: one line of text that blinks while a long step runs. Modeless; the opener
// closes it.
class w_preparando : public rt::Window {
public:
    w_preparando();

    QLabel* st_texto() const { return st_texto_; }

protected:
    void create_controls() override;

private:
    rt::Value open(const rt::Args&);
    rt::Value timer(const rt::Args&);

    QLabel* st_texto_ = nullptr;
};
