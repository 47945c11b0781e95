#pragma once

#include "windows/w_seleccion_de_fila.h"

// The document-type chooser: the open company's document types; answers the chosen type's
// key (id_documento of the report forms). Opened with nothing, it always leaves its own
// answer, "" when cancelled in any way, so no earlier answer passes for it.
class w_seleccion_de_documento : public w_seleccion_de_fila {
public:
    w_seleccion_de_documento();

protected:
    void recuperar(const QString& parametro) override;

private:
    rt::Value cerrando(const rt::Args&);
};
