/*
 * Computes the width and X of a side window from values the caller passes in, and keeps the screen
 * width in one static record shared by the whole program.
 */
#include "dialogs/n_colocacion_lateral.h"

#include "platform/Desktop.h"

#include <cmath>

namespace {
struct Entorno {
    bool leido = false;
    std::optional<int> ancho;
};
Entorno& entorno()
{
    static Entorno e;
    return e;
}
} // namespace

bool n_colocacion_lateral::es_angosta(std::optional<int> ancho_de_pantalla)
{
    return ancho_de_pantalla.has_value() && *ancho_de_pantalla <= umbral_de_pantalla;
}

int n_colocacion_lateral::ancho(int ancho_de_diseno, bool angosta)
{
    return angosta ? static_cast<int>(std::lround(ancho_de_diseno * factor_angosto)) : ancho_de_diseno;
}

int n_colocacion_lateral::x(int ancho_del_marco, int ancho, bool angosta)
{
    // With a frame of 4000, a wide window of 1000 stands at 2890 and a narrow one of 750 at 3170.
    return ancho_del_marco - ancho - (angosta ? margen_angosto : margen_ancho);
}

std::optional<int> n_colocacion_lateral::ancho_de_pantalla()
{
    Entorno& e = entorno();
    if (!e.leido) {
        // Set before asking, so an empty screen size leaves a null width and is not asked again.
        e.leido = true;
        if (const QSize pantalla = rt::Desktop::screen_size(); !pantalla.isEmpty())
            e.ancho = pantalla.width();
    }
    return e.ancho;
}

void n_colocacion_lateral::set_ancho_de_pantalla(std::optional<int> pixeles)
{
    entorno() = Entorno{true, pixeles};
}
