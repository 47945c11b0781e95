#pragma once

#include <optional>

// Where the frame's side windows stand (the master-search box and the news panel): against
// the frame's right edge, three quarters as wide on a narrow screen. Sizes are in the
// runtime's units; only the screen width is in pixels.
class n_colocacion_lateral {
public:
    static constexpr int umbral_de_pantalla = 1024; // pixels; this width or less is narrow
    static constexpr double factor_angosto = 0.75;
    static constexpr int margen_ancho = 110;
    static constexpr int margen_angosto = 80;

    // A null width counts as wide.
    static bool es_angosta(std::optional<int> ancho_de_pantalla);
    // Three quarters on a narrow screen, to the nearest whole unit (halves away from zero).
    static int ancho(int ancho_de_diseno, bool angosta);
    // The window's X against the frame's right edge.
    static int x(int ancho_del_marco, int ancho, bool angosta);

    // The screen width in pixels as the program's environment knows it: the primary screen's,
    // read once, unless the application has set it.
    static std::optional<int> ancho_de_pantalla();
    static void set_ancho_de_pantalla(std::optional<int> pixeles);
};
