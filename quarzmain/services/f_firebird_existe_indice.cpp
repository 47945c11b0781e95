/*
 * Asks Firebird's own index catalogue whether a name is there, answering false without a
 * transaction.
 */
#include "services/f_firebird_existe_indice.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/Transaction.h"

bool f_firebird_existe_indice(const QString& indice)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr)
        return false;
    std::int32_t count = 0;
    bool is_null = false;
    // Firebird stores unquoted names in upper case, hence toUpper; an index created with a quoted
    // lower-case name is not found.
    tr->select_into(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE TRIM(RDB$INDEX_NAME) = ?"), {indice.toUpper()},
                    {rt::Into(count, &is_null)});
    return !is_null && count > 0;
}

RT_REGISTER_FUNCTION(f_firebird_existe_indice);
