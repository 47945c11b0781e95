/*
 * Supplies the standard account types and seeds whichever of them a caller's list lacks. The
 * seeding walks the given table in order, looks each code up in the list's rows, and appends and
 * stores the missing ones one by one. A stored row stays in the list, so a code repeated later in
 * the same table finds it and is not added twice.
 */
#include "catalogs/TiposDeCuenta.h"

#include "core/Log.h"
#include "dw/DataStore.h"

namespace qz {

std::span<const TipoDeCuenta> tipos_de_cuenta_estandar()
{
    // Static storage keeps the array alive after the return, which the span needs because it only
    // points at it.
    static constexpr TipoDeCuenta tipos[] = {
        {"0001", "Cuentas por pagar", 2},        {"0002", "Cuentas por cobrar", 1},
        {"0003", "Depreciación acumulada", 2},   {"0004", "Caja", 1},
        {"0005", "Costo de ventas", 5},          {"0006", "Utilidades del período", 3},
        {"0007", "Utilidades", 3},               {"0008", "Utilidades retenidas", 3},
        {"0009", "Gastos", 6},                   {"0010", "Activos fijos", 1},
        {"0011", "Ingresos", 4},                 {"0012", "Inventario", 1},
        {"0013", "Deudas a largo plazo", 2},     {"0014", "Otros activos", 1},
        {"0015", "Otros activos corrientes", 1}, {"0016", "Deudas a corto plazo", 2},
        {"0017", "Otras deudores corrientes", 2}, {"0018", "Patrimonio", 3},
    };
    return tipos;
}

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
        // The steps run left to right and stop at the first failure, so a row with an unset column
        // is not sent to the database. Updating once per type keeps one refused row from holding
        // back the others.
        if (fila > 0 && lista.set_item(fila, u"id_tipo_de_cuenta", codigo) == 1 &&
            lista.set_item(fila, u"nombre", QString::fromUtf8(tipo.nombre)) == 1 &&
            lista.set_item(fila, u"clasificacion", std::int32_t(tipo.clasificacion)) == 1 && lista.update() == 1) {
            ++agregados;
            continue;
        }
        // The row that could not be stored leaves the list, so the next type's update does
        // not send it again.
        rt::log_error(QStringLiteral("No se pudo agregar el tipo de cuenta %1: %2").arg(codigo, lista.db_error_for_user()));
        if (fila > 0)
            lista.rows_discard(fila, fila, rt::DwBufferKind::Primary);
    }
    return agregados;
}

} // namespace qz
