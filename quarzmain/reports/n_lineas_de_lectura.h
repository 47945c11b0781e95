#pragma once

#include <QString>

#include <cstdint>

// The Modify texts of the report's reading aids, made in its detail band: the red bookmark
// frame shown on the selected rows (rr_marcador) and the reading line under every n-th row
// but the last (l_linea_indicadora), in one colour or in seven colours in turn.
class n_lineas_de_lectura {
public:
    static QString marcador(int x, int y, int alto, int ancho, std::int32_t color);
    static QString linea(int x1, int x2, int y, std::int32_t color, int cada);
    // `cada` above 100 counts from 100 (101 is every row).
    static QString linea_color(int x1, int x2, int y, int cada);
};
