/*
 * Finds the level of the last "#" in one pass over the mask.
 */
#include "checks/f_valor_de_mascara.h"

#include "core/Registration.h"

#include <algorithm>
#include <limits>

std::int16_t f_valor_de_mascara(const QString& mascara)
{
    qsizetype nivel = 1;
    qsizetype valor = 0;
    for (const QChar c : mascara) {
        // Separators after the last "#" do not count: "#.#." gives 2.
        if (c == u'#')
            valor = nivel;
        else
            ++nivel;
    }
    return std::int16_t(std::min<qsizetype>(valor, std::numeric_limits<std::int16_t>::max()));
}

RT_REGISTER_FUNCTION(f_valor_de_mascara);
