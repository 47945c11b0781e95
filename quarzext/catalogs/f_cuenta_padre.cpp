#include "catalogs/f_cuenta_padre.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "reports/n_totales_por_nivel.h"

namespace {

// Where segment `n` (from 1) of the mask ends; -1 when the mask has fewer.
int fin_de_segmento(const QString& mascara, int n)
{
    int segmento = 0;
    for (int i = 0; i < mascara.size(); ++i) {
        if (mascara[i] != u'#')
            continue;
        if (i + 1 == mascara.size() || mascara[i + 1] != u'#') {
            if (++segmento == n)
                return i + 1;
        }
    }
    return -1;
}

// The name of a parent account. Children of one parent come one after another, so the last
// answer is kept for the next call.
QString nombre_de_cuenta(const QString& cuenta)
{
    static QString empresa_anterior, cuenta_anterior, nombre_anterior;
    if (cuenta == cuenta_anterior && qz::gs_empresa == empresa_anterior && !cuenta.isEmpty())
        return nombre_anterior;
    QString nombre;
    rt::Transaction* tr = qz::transaccion();
    if (!cuenta.isEmpty() && tr && tr->is_connected()
        && tr->select_into(QStringLiteral("SELECT nombre FROM cuentas_contables WHERE idf_empresa = ? AND cuenta = ?"),
                           {qz::gs_empresa, cuenta}, {nombre})
               != 0)
        nombre.clear();
    empresa_anterior = qz::gs_empresa;
    cuenta_anterior = cuenta;
    nombre_anterior = nombre.trimmed();
    return nombre_anterior;
}

} // namespace

QString f_cuenta_padre(const QString& mascara, std::int16_t niveles, std::int16_t nivel, const QString& cuenta)
{
    QString padre;
    if (nivel == 1) {
        const int ancho = fin_de_segmento(mascara, 1) - int(mascara.indexOf(u'#'));
        padre = ancho > 0 && niveles >= 1 ? QString(ancho, u'0') : QString();
    } else if (nivel >= 2 && nivel <= niveles) {
        const int fin = fin_de_segmento(mascara, nivel - 1);
        if (fin > 0 && cuenta.size() > fin)
            padre = cuenta.left(fin);
    }
    qz::gs_nombre_cuenta_padre = nivel == 1 ? QString() : nombre_de_cuenta(padre);
    return padre;
}

RT_REGISTER_FUNCTION(f_cuenta_padre);
