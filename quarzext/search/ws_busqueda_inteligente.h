#pragma once

#include "win/Window.h"

class QLineEdit;
class QTableWidget;

// The smart-search sheet: finds the open company's accounts whose number or name holds the
// text it was opened with (the master-search box hands it over).
class ws_busqueda_inteligente : public rt::Window {
public:
    ws_busqueda_inteligente();

    QLineEdit* sle_texto() const { return sle_texto_; }
    QTableWidget* dw_resultados() const { return dw_resultados_; }
    // Searches again for the text in the field; answers the number of rows found, -1 on error.
    int buscar();

protected:
    void create_controls() override;

private:
    QLineEdit* sle_texto_ = nullptr;
    QTableWidget* dw_resultados_ = nullptr;
};
