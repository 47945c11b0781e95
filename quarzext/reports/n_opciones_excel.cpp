/*
 * Sets a report's Excel export flags by number, from the of_poner event or a direct call, both
 * ending in one table of pointers.
 */
#include "reports/n_opciones_excel.h"

#include "core/Registration.h"

n_opciones_excel::n_opciones_excel()
{
    set_class_name(QStringLiteral("n_opciones_excel"));
    define_event(QStringLiteral("of_poner"), [this](const rt::Args& a) {
        return rt::Value(of_poner(std::int16_t(a.value(0).int_or(0)), a.value(1).to_bool().value_or(false)));
    });
}

// The order here is the numbering: of_poner(5, true) reaches index 4, ib_numeros.
std::array<bool*, 8> n_opciones_excel::miembros()
{
    return {&ib_encabezados, &ib_sin_formato, &ib_todas_las_hojas, &ib_abrir,
            &ib_numeros,     &ib_fechas,      &ib_filas_visibles,  &ib_ajustar_anchos};
}

std::int16_t n_opciones_excel::of_poner(std::int16_t n, bool valor)
{
    if (n < 1 || n > 8)
        return -1;
    *miembros()[size_t(n - 1)] = valor;
    return 1;
}

RT_REGISTER_CLASS(n_opciones_excel);
