#pragma once

#include "catalogs/w_catalogo_de_tabla.h"

#include <cstdint>

// The tax authority's single chart of accounts (PUC of the SAT), one for every company; the
// code is the authority's own and is typed by the user, or the whole chart is imported from
// the authority's list in a CSV file (the bar's import button).
class w_cuentas_puc : public w_catalogo_de_tabla {
public:
    w_cuentas_puc();

    // Asks for a CSV file and imports the chart from it in one transaction; the number of
    // accounts written, 0 when cancelled, -1 when refused or failed (nothing written).
    std::int32_t of_importar_csv();

protected:
    void create_controls() override;
};
