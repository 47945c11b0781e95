/*
 * Strips carriage returns from stored NITs with one UPDATE on the companies and one on their
 * customers and suppliers. The single commit comes after both, so a refusal of the second also
 * undoes the first.
 */
#include "corrections/f_corregir_nits_con_cr.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/DbErrorText.h"
#include "db/Transaction.h"
#include "win/MessageBox.h"

namespace {

std::int16_t fracaso(rt::Transaction& tr)
{
    // The text is taken from the transaction before the rollback, which is the next call made on
    // it.
    rt::message_box(QStringLiteral("Error"), rt::DbErrorText::for_user(tr));
    tr.rollback();
    return -1;
}

} // namespace

std::int16_t f_corregir_nits_con_cr()
{
    for (const QString& sql :
         {QStringLiteral("UPDATE empresas SET nit = REPLACE(nit, ASCII_CHAR(13), '') WHERE POSITION(ASCII_CHAR(13) IN nit) > 0"),
          QStringLiteral("UPDATE clientes_y_proveedores SET nit = REPLACE(nit, ASCII_CHAR(13), '') "
                         "WHERE POSITION(ASCII_CHAR(13) IN nit) > 0")}) {
        rt::Transaction* tr = qz::transaccion();
        if (!tr || !tr->is_connected())
            return -1;
        if (tr->execute(sql) == -1)
            return fracaso(*tr);
    }
    rt::Transaction* tr = qz::transaccion();
    if (!tr || tr->commit() != 0)
        return tr ? fracaso(*tr) : -1;
    return 1;
}

RT_REGISTER_FUNCTION(f_corregir_nits_con_cr);
