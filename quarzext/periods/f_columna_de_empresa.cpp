/*
 * Runs a caller's query with the company as its parameter and reads one number.
 */
#include "periods/f_columna_de_empresa.h"

#include "app/globals.h"
#include "db/Transaction.h"

std::optional<std::int16_t> f_columna_de_empresa(const QString& sql, const QString& empresa)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected())
        return std::nullopt;
    std::int16_t valor = 0;
    // Tells a null column from a stored 0, which is a valid answer.
    bool nulo = false;
    if (tr->select_into(sql, {empresa}, {rt::Into(valor, &nulo)}) != 0 || nulo)
        return std::nullopt;
    return valor;
}
