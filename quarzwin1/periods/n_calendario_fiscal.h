#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

// The fiscal calendar of a company: the monthly periods of a new fiscal year and the date of
// its closing period, computed here alone so that the new year and the period 13 added later
// agree.
class n_calendario_fiscal {
public:
    struct Periodo {
        int correlativo = 0;
        QString nombre_corto;
        QString nombre;
        QDate mes;
    };
    using NombreDelMes = std::function<QString(int mes)>;

    // `cantidad` periods of the year that begins on the first of `mes_inicial` of `ano`: the
    // months dated the first of each, named after the month and their calendar year; from the
    // thirteenth on, closing periods "Cierre", each dated the last day of the month after the
    // one before (the thirteenth: the last day of the twelfth month).
    static QList<Periodo> periodos(int ano, int mes_inicial, int cantidad, const NombreDelMes& nombre_del_mes);

    // The date of the closing period of a year whose twelfth period is dated `mes_12`: the last
    // day of that month.
    static QDate fecha_de_cierre(const QDate& mes_12);
    // "Cierre de 2024": the closing period's name, after the calendar year of its date.
    static QString nombre_de_cierre(const QDate& fecha);
};
