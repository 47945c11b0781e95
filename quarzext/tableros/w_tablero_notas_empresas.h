#pragma once

#include "win/Window.h"

#include <memory>

class QLineEdit;

namespace rt {
class DataWindow;
}

// The notes of every company this user may use, grouped by company, after the system's own:
// the administrator sees them all, another user the companies where he has a rights row. A
// text filter narrows them by title, text or company. Needs no open company.
class w_tablero_notas_empresas : public rt::Window {
public:
    w_tablero_notas_empresas();
    ~w_tablero_notas_empresas() override;

    rt::DataWindow* dw_1() const { return dw_1_.get(); }
    QLineEdit* sle_filtro() const { return sle_filtro_; }
    // Retrieves with the filter as it stands; rows found, -1 when refused.
    int of_buscar();

protected:
    void create_controls() override;

private:
    std::unique_ptr<rt::DataWindow> dw_1_;
    QLineEdit* sle_filtro_ = nullptr;
};
