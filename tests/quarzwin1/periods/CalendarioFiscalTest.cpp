/*
 * Checks the fiscal calendar's arithmetic without a database: the list of periods built from a
 * first year, first month and count, and the date and name of the closing period. Month names are
 * supplied by the test through a callback, and vistos turns chosen positions into text so that a
 * whole period is compared at once.
 */
#include "periods/n_calendario_fiscal.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

const char* const k_meses[] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio",
                               "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre"};

// Months run from 1 to 12; the array starts at 0, so 7 reads k_meses[6], "Julio".
QString mes(int m) { return QString::fromLatin1(k_meses[m - 1]); }

// "correlativo nombre_corto|nombre|date" of some positions.
QStringList vistos(const QList<n_calendario_fiscal::Periodo>& periodos, std::initializer_list<int> posiciones)
{
    QStringList out;
    for (int p : posiciones) {
        // Positions count from 1, and value() yields a default period instead of failing when the
        // position is past the end.
        const n_calendario_fiscal::Periodo& x = periodos.value(p - 1);
        out += QStringLiteral("%1 %2|%3|%4").arg(x.correlativo).arg(x.nombre_corto, x.nombre, x.mes.toString(Qt::ISODate));
    }
    return out;
}

} // namespace

TEST(CalendarioFiscal, ANewYearsPeriodsByFirstMonthAndCount)
{
    struct Caso {
        int ano, primer_mes, cantidad;
        std::initializer_list<int> posiciones;
        QStringList esperado;
    };
    // The year given is that of the first month. Starting in July 2025, position 6 is December
    // 2025 and position 7 is January 2026. Positions past 12 are closings dated at a month's end:
    // with 14 periods from January 2024, the 13th is 2024-12-31 and the 14th 2025-01-31.
    const Caso casos[] = {
        {2024, 1, 12, {1, 12}, {"1 Enero|Enero de 2024|2024-01-01", "12 Diciembre|Diciembre de 2024|2024-12-01"}},
        {2024, 1, 13, {12, 13}, {"12 Diciembre|Diciembre de 2024|2024-12-01", "13 Cierre|Cierre de 2024|2024-12-31"}},
        {2024, 1, 14, {13, 14}, {"13 Cierre|Cierre de 2024|2024-12-31", "14 Cierre|Cierre de 2025|2025-01-31"}},
        // The worked example: a year from July, its closing period after the twelfth month.
        {2025, 7, 13, {1, 6, 7, 12, 13},
         {"1 Julio|Julio de 2025|2025-07-01", "6 Diciembre|Diciembre de 2025|2025-12-01", "7 Enero|Enero de 2026|2026-01-01",
          "12 Junio|Junio de 2026|2026-06-01", "13 Cierre|Cierre de 2026|2026-06-30"}},
        {2024, 12, 13, {1, 2, 12, 13},
         {"1 Diciembre|Diciembre de 2024|2024-12-01", "2 Enero|Enero de 2025|2025-01-01",
          "12 Noviembre|Noviembre de 2025|2025-11-01", "13 Cierre|Cierre de 2025|2025-11-30"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 desde %2, %3 períodos").arg(c.ano).arg(c.primer_mes).arg(c.cantidad).toStdString());
        const auto periodos = n_calendario_fiscal::periodos(c.ano, c.primer_mes, c.cantidad, mes);
        ASSERT_EQ(periodos.size(), c.cantidad);
        EXPECT_EQ(vistos(periodos, c.posiciones), c.esperado);
        // The numbering is checked on the whole list, as the cases above look at a few positions
        // only.
        for (int i = 0; i < periodos.size(); ++i)
            EXPECT_EQ(periodos[i].correlativo, i + 1);
    }
    EXPECT_TRUE(n_calendario_fiscal::periodos(2024, 0, 13, mes).isEmpty()) << "no first month, no periods";
}

TEST(CalendarioFiscal, TheClosingPeriodIsDatedTheLastDayOfTheTwelfthMonth)
{
    // February 2024 gives the 29th, so the month's length has to follow leap years.
    const std::pair<QDate, QDate> casos[] = {
        {QDate(2024, 12, 1), QDate(2024, 12, 31)},
        {QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QDate(2024, 12, 31), QDate(2024, 12, 31)}, // a late day stays in its month
    };
    for (const auto& [doce, cierre] : casos)
        EXPECT_EQ(n_calendario_fiscal::fecha_de_cierre(doce), cierre) << doce.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(n_calendario_fiscal::nombre_de_cierre(QDate(2024, 12, 31)), QStringLiteral("Cierre de 2024"));
}
