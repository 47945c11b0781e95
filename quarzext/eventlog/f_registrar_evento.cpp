/*
 * Inserts an event row through the program's transaction and commits at once, so statements
 * already pending on that transaction are committed with it.
 */
#include "eventlog/f_registrar_evento.h"

#include "app/globals.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Registration.h"
#include "db/Transaction.h"

std::int16_t f_registrar_evento(const QString& usuario, const QString& tipo, const QString& dato)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected())
        return -1;
    // A null text is stored as null, while a longer one is cut: 1200 characters of dato become
    // 1000. A null tipo is handled apart, as an empty string.
    const auto texto = [](const QString& s, qsizetype largo) { return s.isNull() ? rt::Value() : rt::Value(s.left(largo)); };
    if (tr->execute(QStringLiteral("INSERT INTO bitacora_de_eventos (id_evento, fecha, idf_usuario, tipo, dato) "
                                   "VALUES (CAST(NEXT VALUE FOR sq_llaves AS VARCHAR(40)), ?, ?, ?, ?)"),
                    {rt::Clock::now(), texto(usuario, 30), tipo.isNull() ? QStringLiteral("") : tipo.left(40), texto(dato, 1000)})
        != 0) {
        rt::log_error(QStringLiteral("Bitácora de eventos: %1").arg(tr->sql_err_text()));
        return -1;
    }
    if (tr->commit() != 0) {
        rt::log_error(QStringLiteral("Bitácora de eventos: %1").arg(tr->sql_err_text()));
        return -1;
    }
    return 1;
}

RT_REGISTER_FUNCTION(f_registrar_evento);
