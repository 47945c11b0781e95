/*
 * Turns a vanished period into an ordinary failure that callers can return directly.
 */
#include "periods/f_periodo_desaparecido.h"

#include "db/Transaction.h"

std::int32_t f_periodo_desaparecido(rt::Transaction& tr, const QString& periodo)
{
    tr.set_result(-1, 0, QStringLiteral("El período mensual %1 ya no existe en la base de datos.").arg(periodo));
    return -1;
}
