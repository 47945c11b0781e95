#pragma once

#include "reports/n_lector_de_libros.h"

#include <QStringList>

// The rows of the export of the books to pivot tables, read as its SQL defines them but put
// together here: a date range's active documents by date, type, number and key, each line with
// its account and that account's level-1 and level-2 accounts; or, as the export of documents,
// the range's documents alone, voided ones too, each with its debits
// (n_lectura_de_la_exportacion: its phases).
class n_lector_de_la_exportacion : public n_lector_de_libros {
public:
    explicit n_lector_de_la_exportacion(bool documentos = false) : documentos_(documentos) {}

    // The columns its rows hold, in order: the lines' export's, or the documents'.
    static QStringList columnas(bool documentos = false);

    int write(rt::Transaction& tr, const rt::DwDefinition& definition, const rt::Args& arguments,
              rt::DwRowWriter& out) const override;

private:
    bool documentos_;
};
