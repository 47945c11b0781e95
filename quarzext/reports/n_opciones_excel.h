#pragma once

#include "core/Object.h"

#include <array>

// How f_exportar_a_excel writes a report, member by member in the order the callers count
// them (1 to 8). Everything starts off; the report viewer turns on 1, 5, 6, 7 and 8.
class n_opciones_excel : public rt::Object {
public:
    n_opciones_excel();

    bool ib_encabezados = false;        // 1: the columns' headings in the first row
    bool ib_sin_formato = false;        // 2: every value as the text it shows
    bool ib_todas_las_hojas = false;    // 3: (one sheet only is written)
    bool ib_abrir = false;              // 4: open the workbook once written
    bool ib_numeros = false;            // 5: amounts as numbers, exact to their decimals
    bool ib_fechas = false;             // 6: dates as date cells
    bool ib_filas_visibles = false;     // 7: only the rows the report shows (its filter applies)
    bool ib_ajustar_anchos = false;     // 8: columns as wide as their longest value

    // Sets member n (1 to 8); 1, or -1 for another n.
    std::int16_t of_poner(std::int16_t n, bool valor);

private:
    std::array<bool*, 8> miembros();
};
