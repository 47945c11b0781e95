/*
 * Checks month lengths and month texts through static functions of u_ddcal, so these tests need
 * neither a window nor a fixture. Input outside the known months has a fixed answer: 0 days, an
 * empty name or month 0. The last test builds the control from its class name through
 * rt::UserObject.
 */
#include "calendar/u_ddcal.h"

#include <gtest/gtest.h>

TEST(CalendarioFechas, DiasDelMes)
{
    struct Case { int mes, anio, dias; };
    const Case cases[] = {
        {2, 1900, 28}, // divisible by 100, not by 400
        {2, 2000, 29}, // divisible by 400
        {2, 2023, 28}, {2, 2024, 29}, {4, 2024, 30}, {9, 2023, 30}, {11, 2023, 30},
        {1, 2024, 31}, {7, 2024, 31}, {8, 2024, 31}, {12, 2024, 31},
        {0, 2024, 0}, {13, 2024, 0}, {-1, 2024, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(u_ddcal::of_dias_del_mes(c.mes, c.anio), c.dias) << c.mes << "/" << c.anio;
}

TEST(CalendarioFechas, NombresDeLosMeses)
{
    const QStringList nombres = {"Enero", "Febrero", "Marzo",  "Abril",   "Mayo",      "Junio",
                                 "Julio", "Agosto",  "Sept.",  "Octubre", "Noviembre", "Diciembre"};
    // Months count from 1 and the list from 0, so month 9 is compared with nombres[8], "Sept.".
    for (int mes = 1; mes <= 12; ++mes)
        EXPECT_EQ(u_ddcal::of_nombre_mes(mes), nombres[mes - 1]) << mes;
    // QString equality treats null and empty texts alike, so either one passes here.
    for (int mes : {0, 13, -5})
        EXPECT_EQ(u_ddcal::of_nombre_mes(mes), QString()) << mes;
}

TEST(CalendarioFechas, MesDeAbreviatura)
{
    const QStringList abreviaturas = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int mes = 1; mes <= 12; ++mes)
        EXPECT_EQ(u_ddcal::of_mes_de_abreviatura(abreviaturas[mes - 1]), mes) << mes;
    // Only the exact text counts: case, longer texts and Spanish abbreviations give 0.
    for (const QString& otra : {QStringLiteral("sep"), QStringLiteral("SEP"), QStringLiteral("may"), QStringLiteral("Sept"),
                                QStringLiteral("Sep "), QStringLiteral("January"), QStringLiteral("Ene"), QStringLiteral(""),
                                QString()})
        EXPECT_EQ(u_ddcal::of_mes_de_abreviatura(otra), 0) << otra.toStdString();
}

TEST(CalendarioFechas, SeCreaPorNombre)
{
    std::unique_ptr<rt::UserObject> control = rt::UserObject::create(QStringLiteral("u_ddcal"));
    // ASSERT ends the test on a null or wrongly typed object, because the next line dereferences
    // it.
    ASSERT_NE(dynamic_cast<u_ddcal*>(control.get()), nullptr);
    EXPECT_EQ(control->class_name(), QStringLiteral("u_ddcal"));
}
