/*
 * Counts a company's branches with one query and keeps "none" apart from "unknown": zero is a real
 * count, while an empty optional means it could not be obtained.
 */
#include "catalogs/f_cantidad_de_sucursales.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/DbErrorText.h"
#include "db/Transaction.h"
#include "win/MessageBox.h"

#include <algorithm>

std::optional<std::int16_t> f_cantidad_de_sucursales(const std::optional<QString>& empresa)
{
    rt::Transaction* tr = qz::transaccion();
    // These two cases return without a message; a refused query does show one.
    if (!empresa || !tr)
        return std::nullopt;
    std::int64_t cantidad = 0;
    if (tr->select_into(QStringLiteral("SELECT COUNT(*) FROM sucursales WHERE idf_empresa = ?"), {*empresa},
                        {rt::Into(cantidad)}) != 0) {
        rt::message_box(QStringLiteral("Error"), rt::DbErrorText::for_user(*tr), rt::Icon::StopSign);
        return std::nullopt;
    }
    // The count is capped before narrowing, so 40000 gives 32767 instead of wrapping to a negative
    // number.
    return std::int16_t(std::min<std::int64_t>(cantidad, INT16_MAX));
}

RT_REGISTER_FUNCTION(f_cantidad_de_sucursales);
