#pragma once

#include "win/Window.h"

class QLabel;
class QTableWidget;

// The open company's journal lines whose account is missing or belongs to another company,
// for the support department (the administrator or right code 9), read-only, with
// what the support department needs to find each one. The first generation's automatic repair
// of such lines does not apply to these books: each line is set right in its own document.
class w_problemas_de_cuentas_heredados : public rt::Window {
public:
    w_problemas_de_cuentas_heredados();

    QTableWidget* dw_lineas() const { return dw_lineas_; }
    QLabel* st_aviso() const { return st_aviso_; }

protected:
    void create_controls() override;

private:
    rt::Value open(const rt::Args&);

    QTableWidget* dw_lineas_ = nullptr;
    QLabel* st_aviso_ = nullptr;
};
