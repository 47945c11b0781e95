#pragma once

#include "reports/n_lector_de_libros.h"

#include <QStringList>

// The numbers missing in the sequence of one document type between two dates, read as their
// SQL defines them but followed here: the type's documents as narrow rows (series and number),
// each series' numbers sorted in memory, where the database sorted the documents with their
// keys and walked them one by one; then each run of missing numbers of each series, in the
// series' order, and a last row counting the documents whose number is not one.
class n_lector_de_fallas_de_correlativo : public n_lector_de_libros {
public:
    // The columns its rows hold, in order.
    static QStringList columnas();

    int write(rt::Transaction& tr, const rt::DwDefinition& definition, const rt::Args& arguments,
              rt::DwRowWriter& out) const override;
};
