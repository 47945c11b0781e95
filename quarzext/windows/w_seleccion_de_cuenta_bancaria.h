#pragma once

#include "windows/w_seleccion_de_fila.h"

// The bank-account chooser of the reconciliation: the open company's bank accounts (number,
// bank, name); answers the chosen account's key, "" on cancel.
class w_seleccion_de_cuenta_bancaria : public w_seleccion_de_fila {
public:
    w_seleccion_de_cuenta_bancaria();

protected:
    void recuperar(const QString& parametro) override;
};
