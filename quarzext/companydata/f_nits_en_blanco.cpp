#include "companydata/f_nits_en_blanco.h"

#include "app/globals.h"
#include "core/Log.h"
#include "core/Registration.h"
#include "db/Transaction.h"

std::optional<std::int32_t> f_nits_en_blanco()
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected())
        return std::nullopt;
    // Firebird compares text ignoring trailing blanks, so "   " = '' holds: the lengths tell.
    // The documents' condition is the expression of their index ix_documentos_nit_en_blanco,
    // written the same way so that the few such documents are found without reading the rest.
    std::int32_t n = 0;
    if (tr->select_into(QStringLiteral("SELECT "
                                       "(SELECT COUNT(*) FROM empresas WHERE CHAR_LENGTH(nit) > 0 AND CHAR_LENGTH(TRIM(nit)) = 0) + "
                                       "(SELECT COUNT(*) FROM documentos_contables "
                                       " WHERE IIF(CHAR_LENGTH(nit) > 0 AND CHAR_LENGTH(TRIM(nit)) = 0, 1, NULL) = 1) "
                                       "FROM rdb$database"),
                        {}, {n})
        != 0) {
        rt::log_error(QStringLiteral("f_nits_en_blanco: ") + tr->sql_err_text());
        return std::nullopt;
    }
    return n;
}

RT_REGISTER_FUNCTION(f_nits_en_blanco);
