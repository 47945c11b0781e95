#pragma once

#include "windows/w_seleccion_de_fila.h"

// The period chooser: the open company's monthly periods (year, name, open or closed), in
// their order; answers the chosen period's key, "" on cancel. A period key given as the
// parameter is offered first, else the latest open period.
class w_seleccion_de_periodo : public w_seleccion_de_fila {
public:
    w_seleccion_de_periodo();

protected:
    void recuperar(const QString& parametro) override;
};
