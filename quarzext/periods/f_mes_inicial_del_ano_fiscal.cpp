/*
 * Hands the query and the company's key to f_columna_de_empresa and passes its answer on
 * unchanged, an empty one included.
 */
#include "periods/f_mes_inicial_del_ano_fiscal.h"

#include "core/Registration.h"
#include "periods/f_columna_de_empresa.h"

std::optional<std::int16_t> f_mes_inicial_del_ano_fiscal(const QString& empresa)
{
    return f_columna_de_empresa(QStringLiteral("SELECT mes_inicial_ano_fiscal FROM empresas WHERE id_empresa = ?"), empresa);
}

RT_REGISTER_FUNCTION(f_mes_inicial_del_ano_fiscal);
