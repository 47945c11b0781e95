#pragma once

#include "win/Window.h"

class QLabel;

// About: the program's title and version, the Qt and Firebird client versions it runs on and
// the data source it is connected to and the log file it writes.
class w_acerca_de : public rt::Window {
public:
    w_acerca_de();

    QLabel* st_datos() const { return st_datos_; }

protected:
    void create_controls() override;

private:
    QLabel* st_datos_ = nullptr;
};
