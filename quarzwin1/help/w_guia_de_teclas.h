#pragma once

#include "win/Window.h"

class QTableWidget;

// The key guide: the menu titles' letters, every key of the program's menus that answers on a
// sheet (as the menus' own tables give them, the option's caption without its "&" beside its
// key), then the keys each window answers, from the tables the windows use (WindowKeys).
class w_guia_de_teclas : public rt::Window {
public:
    w_guia_de_teclas();

    QTableWidget* dw_teclas() const { return dw_teclas_; }

protected:
    void create_controls() override;

private:
    QTableWidget* dw_teclas_ = nullptr;
};
