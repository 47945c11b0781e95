#pragma once

#include "win/Window.h"

#include <QString>

#include <cstdint>

class QPushButton;
class QTableWidget;

// The company chooser, a response window: lists the companies on which the signed-in user
// has rights (the administrator sees them all) with key, NIT and name. Enter, a double-click
// or "Aceptar" answer the chosen company's key; "Sin empresa" answers "(NULL!ID)"; "Cancelar",
// Escape or the title bar answer "". The open company, or else the one the user opened last,
// is offered first.
class w_seleccion_de_empresa : public rt::Window {
public:
    w_seleccion_de_empresa();
    ~w_seleccion_de_empresa() override;

    // Answers the key of the current row and closes; -1 (and stays open) without a row.
    std::int16_t of_aceptar();
    std::int16_t of_sin_empresa();
    std::int16_t of_cancelar();

    QTableWidget* dw_empresas() const { return dw_empresas_; }

protected:
    void create_controls() override;

private:
    rt::Value open(const rt::Args&);
    rt::Value key(const rt::Args&);
    void recuperar();

    QTableWidget* dw_empresas_ = nullptr;
    QPushButton* cb_aceptar_ = nullptr;
};
