#pragma once

#include "dashboards/w_tablero_base.h"

class QLineEdit;

// One account (with the accounts below it) over a year: each month's debits, credits,
// movement and closing balance, the opening being every line before the year; a bar per
// month's movement.
class w_tablero_cuenta_contable : public w_tablero_base {
public:
    w_tablero_cuenta_contable();
    int of_buscar() override;

    QLineEdit* sle_cuenta() const { return sle_cuenta_; }

protected:
    void crear_filtros(QHBoxLayout* fila) override;

private:
    QLineEdit* sle_cuenta_ = nullptr;
};
