#pragma once

#include "reports/n_lector_de_libros.h"

#include <QStringList>

// The rows of the matrix of documents against accounts, read as its SQL defines them but put
// together here: each active document of a range of periods (of one type, or of every type, or
// with a line on one bank account's ledger account when the definition asks for the bank
// account) with its lines added up per account of the chosen level above each line's own
// (n_lectura_de_la_matriz_de_documentos: its phases).
class n_lector_de_la_matriz_de_documentos : public n_lector_de_libros {
public:
    // The columns its rows hold, in order.
    static QStringList columnas();

    int write(rt::Transaction& tr, const rt::DwDefinition& definition, const rt::Args& arguments,
              rt::DwRowWriter& out) const override;
};
