#include "periods/f_tomar_periodo_mensual.h"

#include "accounting/ReintentoPorConflicto.h"
#include "app/globals.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "periods/f_periodo_desaparecido.h"

std::int32_t f_tomar_periodo_mensual(const QString& periodo)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected())
        return -1;
    QString abierto;
    // A station saving into the period holds its row: the lock is taken once that save is done.
    const int rc = qz::ReintentoPorConflicto::ejecutar(*tr, [&] {
        return tr->select_into(QStringLiteral("SELECT periodo_abierto FROM periodos_mensuales WHERE id_periodo_mensual = ? WITH LOCK"),
                               {periodo}, {abierto});
    });
    switch (rc) {
    case 0: return 0;
    case 100: return f_periodo_desaparecido(*tr, periodo);
    default: return -1;
    }
}

RT_REGISTER_FUNCTION(f_tomar_periodo_mensual);
