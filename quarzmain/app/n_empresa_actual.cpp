/*
 * Replaces all the company globals in one step and signals when something really changed.
 * establecer compares a snapshot taken before the assignments with one taken after, and olvidar is
 * the same path with empty data. The edit mask and the level count are derived from the account
 * mask by convertir_mascara.
 */
#include "app/n_empresa_actual.h"

#include "app/globals.h"

#include <tuple>

namespace {

// The globals as one value, to tell whether a change changed anything. QString's == sees no
// difference between null and "", which the currency keeps apart.
auto estado()
{
    return std::make_tuple(qz::gs_empresa, qz::gs_nombre_empresa, qz::gs_nombre_empresa.isNull(), qz::gs_nit_empresa,
                           qz::gs_mascara_cuenta, qz::gs_mascara_edicion_cuenta, qz::gs_moneda_empresa,
                           qz::gs_moneda_empresa.isNull(), qz::gi_valor_de_mascara, qz::gi_niveles_cuenta);
}

} // namespace

n_empresa_actual& n_empresa_actual::instance()
{
    static n_empresa_actual empresa;
    return empresa;
}

void n_empresa_actual::establecer(const Datos& datos)
{
    // Must be taken before the first assignment, or the comparison below would find no change.
    const auto antes = estado();
    qz::gs_empresa = datos.empresa;
    qz::gs_nombre_empresa = datos.nombre;
    qz::gs_nit_empresa = datos.nit;
    qz::gs_mascara_cuenta = datos.mascara_cuenta;
    qz::gs_moneda_empresa = datos.moneda;
    qz::gi_valor_de_mascara = datos.valor_de_mascara;
    QString patron;
    convertir_mascara(datos.mascara_cuenta, qz::gs_mascara_edicion_cuenta, patron, &qz::gi_niveles_cuenta);
    // Sent after the last assignment, so whoever receives it reads a complete set of values.
    if (estado() != antes)
        emit cambiada();
}

void n_empresa_actual::olvidar() { establecer({}); }

bool n_empresa_actual::hay_empresa() { return !qz::gs_empresa.isEmpty(); }

void n_empresa_actual::convertir_mascara(const QString& mascara, QString& edicion, QString& patron, std::int16_t* niveles)
{
    // The outputs are emptied before the mask is read, so neither may be the same string as
    // mascara.
    edicion.clear();
    patron.clear();
    int nivel = 1;
    int ultimo = 0;
    for (const QChar c : mascara) {
        if (c == u'#') {
            edicion += u'@';
            patron += QString::number(nivel);
            // Remembers the level of the last digit rather than the last separator: "#.##." ends
            // with nivel at 3 but gives 2 levels. A mask without digits gives 0.
            ultimo = nivel;
        } else {
            edicion += c;
            patron += u'-';
            ++nivel;
        }
    }
    if (niveles)
        *niveles = std::int16_t(ultimo);
}
