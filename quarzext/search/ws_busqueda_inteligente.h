#pragma once

#include "win/Window.h"

class QLabel;
class QLineEdit;
class QTableWidget;

// The smart-search sheet: finds the open company's accounts whose number or name holds the
// text it was opened with (the master-search box hands it over), and its documents whose
// number or description holds it, newest first. A double-click on a document opens it.
class ws_busqueda_inteligente : public rt::Window {
public:
    static constexpr int k_maximo_de_documentos = 500;

    ws_busqueda_inteligente();

    QLineEdit* sle_texto() const { return sle_texto_; }
    QTableWidget* dw_resultados() const { return dw_resultados_; }
    QLabel* st_nota() const { return st_nota_; }
    // Searches again for the text in the field; answers the number of rows found, -1 on error.
    int buscar();

protected:
    void create_controls() override;

private:
    void agregar(const QStringList& celdas, const QString& documento = {});

    QLineEdit* sle_texto_ = nullptr;
    QTableWidget* dw_resultados_ = nullptr;
    QLabel* st_nota_ = nullptr;
    // Characters the columns searched take; 0 unknown.
    int ancho_cuenta_ = 0;
    int ancho_nombre_ = 0;
    int ancho_numero_ = 0;
    int ancho_descripcion_ = 0;
};
