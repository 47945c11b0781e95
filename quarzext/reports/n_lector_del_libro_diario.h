#pragma once

#include "reports/n_lector_de_libros.h"

#include <QStringList>

// The journal's rows, read as its SQL defines them but put together here: the periods of the
// range in their order; per period its active documents by date, sequence and key, and their
// lines by line and key, read at once and grouped here rather than one document at a time
// (n_lectura_del_libro_diario: its phases). The same reader gives the listing of a range's
// documents with their lines.
class n_lector_del_libro_diario : public n_lector_de_libros {
public:
    // `por_fecha`: the documents by date before period; `listado`: by date, as the listing of
    // documents with their lines.
    explicit n_lector_del_libro_diario(bool por_fecha = false, bool listado = false)
        : por_fecha_(por_fecha), listado_(listado)
    {
    }

    // The columns its rows hold, in order: the journal's, or the listing's.
    static QStringList columnas(bool listado = false);

    int write(rt::Transaction& tr, const rt::DwDefinition& definition, const rt::Args& arguments,
              rt::DwRowWriter& out) const override;

private:
    bool por_fecha_;
    bool listado_;
};
