#pragma once

#include "win/Window.h"

#include <cstdint>
#include <memory>

class QPushButton;

namespace rt {
class DataWindow;
}

// Deletes a company with all its rows. It lists the companies; "Eliminar la empresa" asks,
// naming the chosen one, whether everything of it may be lost, and then deletes its rows of
// every table in one transaction: all of them, or after a refusal none, with the database's
// message. The open company is refused.
class w_eliminar_empresa : public rt::Window {
public:
    w_eliminar_empresa();
    ~w_eliminar_empresa() override;

    // The company of the current row: 1 deleted, 0 not confirmed, -1 refused or failed.
    std::int16_t of_eliminar();
    std::int16_t of_recuperar();

    rt::DataWindow* dw_empresas() const { return dw_empresas_.get(); }
    QPushButton* cb_eliminar() const { return cb_eliminar_; }

protected:
    void create_controls() override;

private:
    rt::Value open(const rt::Args&);

    std::unique_ptr<rt::DataWindow> dw_empresas_;
    QPushButton* cb_eliminar_ = nullptr;
};
