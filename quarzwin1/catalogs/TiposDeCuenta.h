#pragma once

#include <QString>

#include <cstdint>
#include <span>

namespace rt {
class DataStore;
}

namespace qz {

// One row of a table of standard account types: the four-digit code, the name as the user
// reads it and the classification (1 assets, 2 liabilities, 3 equity, 4 income, 5 costs,
// 6 expenses; result accounts are those of 4 and above).
struct TipoDeCuenta {
    const char* codigo;
    const char* nombre;
    std::int16_t clasificacion;
};

// The 18 standard account types, in the order they are seeded.
std::span<const TipoDeCuenta> tipos_de_cuenta_estandar();

// Makes sure a list of account types (a DataStore with id_tipo_de_cuenta, nombre and
// clasificacion, bound to a transaction and retrieved) holds every code of `tabla`: a missing
// code is appended with the table's name and classification and stored at once by the list's
// own update; a code the list holds keeps its own name and classification. A type that cannot
// be stored (another station added it meanwhile, say) is taken out of the list again, logged,
// and the next type is handled all the same. The windows that seed types pass their own table.
// Nothing is committed: that is the caller's. Returns how many types were added.
int asegurar_tipos_de_cuenta(rt::DataStore& lista, std::span<const TipoDeCuenta> tabla);

} // namespace qz
