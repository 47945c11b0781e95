/*
 * Looks the month's name up in a fixed table after a range check that keeps the index inside it:
 * month 1 reads entry 0, month 12 entry 11.
 */
#include "periods/f_nombre_del_mes.h"

#include "core/Registration.h"

#include <array>

QString f_nombre_del_mes(std::int16_t mes)
{
    static const std::array<const char*, 12> nombres = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                                        "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    if (mes < 1 || mes > 12)
        return {};
    return QString::fromLatin1(nombres[std::size_t(mes - 1)]);
}

RT_REGISTER_FUNCTION(f_nombre_del_mes);
