#pragma once

#include <QString>

#include <cstdint>

namespace rt {
class Window;
}

// Company selection as both frames run it: counts the companies, asks the user for one through
// the chooser, closes the windows of the company open before, loads the chosen one into
// n_empresa_actual and sets the menu's company items, or leaves the frame without a company. A company that cannot be loaded leaves nothing behind: no key, no
// values of the company open before, no company items enabled. The frames add their own title,
// warnings and rights.
class n_seleccion_de_empresa {
public:
    struct Opciones {
        // "No se ha seleccionado empresa" when the user chose none of the companies offered.
        bool avisar_sin_empresa = true;
        // The menu's current-company item is captioned with the company loaded.
        bool titular_menu = true;
    };

    n_seleccion_de_empresa(rt::Window& marco, Opciones opciones);

    // The number of companies; 0 with the box "SQL Error" when the count fails.
    std::int16_t of_contar_empresas() const;
    // 1 loaded, -1 not found or failed (no message, the open company stays as it was).
    std::int16_t of_cargar_empresa(const QString& empresa) const;
    enum class Seleccion { empresa_abierta, sin_empresa, sin_cambio };
    // The whole selection; answers whether a company is open after it, or that nothing changed
    // because a window of the company open before refused to close.
    Seleccion seleccionar() const;

private:
    // Before another company (or none) is open, every window but the frame's own panels and
    // tools closes, each asking what its close asks; false when one of them stays open.
    bool cerrar_ventanas_de_la_empresa() const;
    // The chooser's answer settled: "(NULL!ID)" is none, an empty answer keeps the open company.
    static QString elegir(std::int16_t companias);
    void sin_empresa() const;

    rt::Window& marco_;
    Opciones opciones_;
};
