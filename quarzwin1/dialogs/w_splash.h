#pragma once

#include "win/Window.h"

class QLabel;

// The splash window: the program's title and version over its picture; it closes itself on
// the sixth tick of its one-second timer.
class w_splash : public rt::Window {
public:
    w_splash();

    QLabel* p_1() const { return p_1_; }
    int ii_ticks = 0;

protected:
    void create_controls() override;

private:
    rt::Value open(const rt::Args&);
    rt::Value timer(const rt::Args&);

    QLabel* p_1_ = nullptr;
};
