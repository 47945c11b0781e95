#pragma once

#include "support/quarzext/LibrosConOtraEmpresa.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>

class w_catalogo_base;
namespace rt {
class DataWindow;
class Transaction;
}

// The demo books and a second company, "Agrícola Otra, S.A.", each with a customer, a supplier,
// a fixed-asset group "Vehículos" and an asset in it; two accounts of the tax authority's
// chart; the demo company open.
class LibrosDeCatalogos : public LibrosConOtraEmpresa {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a catalogue window by class name as the menu does.
    static w_catalogo_base* abrir(const QString& clase);
    // Types into a cell as the user does: moves there, types and leaves the cell. False when
    // the grid refused the move or the value.
    static bool escribir(rt::DataWindow& dw, int fila, const QString& columna, const QString& dato);
    // The row whose column holds `valor`, or 0.
    static int fila_de(const rt::DataWindow& dw, const QString& columna, const QString& valor);
};
