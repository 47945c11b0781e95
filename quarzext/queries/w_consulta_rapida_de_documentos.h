#pragma once

#include "queries/w_consulta_base.h"

class QLineEdit;

// Finds documents whose number or description holds a text, newest
// first; at most k_maximo rows, with a note when there were more.
class w_consulta_rapida_de_documentos : public w_consulta_base {
public:
    static constexpr int k_maximo = 500;

    w_consulta_rapida_de_documentos();
    int of_buscar() override;
    QLineEdit* sle_texto() const { return sle_texto_; }

protected:
    void crear_filtros(QHBoxLayout* fila) override;

private:
    QLineEdit* sle_texto_ = nullptr;
    // Characters documentos_contables.numero and .descripcion take; 0 unknown.
    int ancho_numero_ = 0;
    int ancho_descripcion_ = 0;
};
