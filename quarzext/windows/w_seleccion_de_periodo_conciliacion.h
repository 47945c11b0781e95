#pragma once

#include "windows/w_seleccion_de_fila.h"

#include <cstdint>

// The reconciliation-period chooser: the open company's reconciliation periods, newest first;
// answers the chosen period's key, "" on cancel. "Nuevo periodo" adds the month after the
// newest one (the current month when there is none) and commits it at once, on its own.
class w_seleccion_de_periodo_conciliacion : public w_seleccion_de_fila {
public:
    w_seleccion_de_periodo_conciliacion();

    // Adds the next period and makes it the current row: 1, or -1 after telling the user why.
    std::int16_t of_nuevo_periodo();

protected:
    void create_controls() override;
    void recuperar(const QString& parametro) override;
};
