/*
 * Passes the company's key and the query to f_columna_de_empresa and gives back its answer as it
 * comes.
 */
#include "periods/f_periodos_del_ano_fiscal.h"

#include "core/Registration.h"
#include "periods/f_columna_de_empresa.h"

std::optional<std::int16_t> f_periodos_del_ano_fiscal(const QString& empresa)
{
    return f_columna_de_empresa(QStringLiteral("SELECT periodos_por_ano FROM empresas WHERE id_empresa = ?"), empresa);
}

RT_REGISTER_FUNCTION(f_periodos_del_ano_fiscal);
