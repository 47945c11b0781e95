#include "catalogs/TiposDeCuenta.h"

#include "dw/DataStore.h"

namespace qz {

int asegurar_tipos_de_cuenta(rt::DataStore& lista, std::span<const TipoDeCuenta> tabla)
{
    int agregados = 0;
    for (const TipoDeCuenta& tipo : tabla) {
        const QString codigo = QString::fromUtf8(tipo.codigo);
        // Whole texts compared over every row, however long the list: "4" is not "0004".
        bool esta = false;
        for (int fila = 1; fila <= lista.row_count() && !esta; ++fila)
            esta = lista.get_item_string(fila, u"id_tipo_de_cuenta") == codigo;
        if (esta)
            continue;
        const int fila = lista.insert_row(0);
        if (fila <= 0)
            return -1;
        if (lista.set_item(fila, u"id_tipo_de_cuenta", codigo) != 1 ||
            lista.set_item(fila, u"nombre", QString::fromUtf8(tipo.nombre)) != 1 ||
            lista.set_item(fila, u"clasificacion", std::int32_t(tipo.clasificacion)) != 1 || lista.update() != 1)
            return -1;
        ++agregados;
    }
    return agregados;
}

} // namespace qz
