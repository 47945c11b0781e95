#pragma once

#include "windows/w_seleccion_de_fila.h"

// The accounting-document chooser: the documents of the company given as the parameter (the
// open company when none), the latest first; answers the chosen document's key, "" on cancel.
// The search goes to the database, over the type, series, number, party and description.
class w_seleccion_de_documento_contable : public w_seleccion_de_fila {
public:
    w_seleccion_de_documento_contable();

protected:
    void recuperar(const QString& parametro) override;
};
