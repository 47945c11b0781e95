#pragma once

#include "windows/w_seleccion_de_fila.h"

// The NIT chooser: the NITs of the open company's customers and suppliers, with those of its
// documents' parties that are not in that list; answers the chosen NIT, "" on cancel. The
// search goes to the database, over the NIT and the name.
class w_seleccion_de_nit : public w_seleccion_de_fila {
public:
    w_seleccion_de_nit();

protected:
    void recuperar(const QString& parametro) override;
};
