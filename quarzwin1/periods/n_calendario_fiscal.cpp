#include "periods/n_calendario_fiscal.h"

QList<n_calendario_fiscal::Periodo> n_calendario_fiscal::periodos(int ano, int mes_inicial, int cantidad,
                                                                 const NombreDelMes& nombre_del_mes)
{
    QList<Periodo> lista;
    QDate fecha(ano, mes_inicial, 1);
    for (int posicion = 1; posicion <= cantidad && fecha.isValid(); ++posicion) {
        Periodo p;
        p.correlativo = posicion;
        p.nombre_corto = posicion <= 12 ? nombre_del_mes(fecha.month()) : QStringLiteral("Cierre");
        p.nombre = p.nombre_corto + QStringLiteral(" de ") + QString::number(fecha.year());
        p.mes = fecha;
        lista.append(p);
        // The first of the next month; after the twelfth, the last day of the twelfth month;
        // after that, the last day of each following month.
        if (posicion < 12)
            fecha = fecha.addMonths(1);
        else if (posicion == 12)
            fecha = fecha_de_cierre(fecha);
        else
            fecha = fecha_de_cierre(fecha.addDays(1));
    }
    return lista;
}

QDate n_calendario_fiscal::fecha_de_cierre(const QDate& mes_12)
{
    if (!mes_12.isValid())
        return {};
    return QDate(mes_12.year(), mes_12.month(), mes_12.daysInMonth());
}

QString n_calendario_fiscal::nombre_de_cierre(const QDate& fecha)
{
    return QStringLiteral("Cierre de ") + QString::number(fecha.year());
}
