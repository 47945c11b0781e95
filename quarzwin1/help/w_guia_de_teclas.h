#pragma once

#include "win/Window.h"

class QTableWidget;

// The key guide: every key of the program's menus, as the menus' own tables give them, the
// option's caption (without its "&") beside its key; then the keys that work inside a window.
class w_guia_de_teclas : public rt::Window {
public:
    w_guia_de_teclas();

    QTableWidget* dw_teclas() const { return dw_teclas_; }

protected:
    void create_controls() override;

private:
    QTableWidget* dw_teclas_ = nullptr;
};
