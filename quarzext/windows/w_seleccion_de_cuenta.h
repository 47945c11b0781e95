#pragma once

#include "windows/w_seleccion_de_fila.h"

// The account chooser: with the parameter "A" the open company's accounts, with "A" and a
// period key the accounts that have lines in that period; answers the account's number as
// the company's mask writes it, "" on cancel.
class w_seleccion_de_cuenta : public w_seleccion_de_fila {
public:
    w_seleccion_de_cuenta();

protected:
    void recuperar(const QString& parametro) override;
};
