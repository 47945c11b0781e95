#pragma once

#include "reports/n_lector_de_libros.h"

#include <QStringList>

// The ledger's rows, read as its SQL defines them but put together here: the database would
// join every line to its document, period and type by index and sort each account's wide
// rows, which costs many times reading the lines. This reads the periods, types, accounts and
// the range's active documents once, then the lines (n_lectura_del_libro_mayor: its phases),
// and sorts them on narrow keys (period, date, document, line, then the document's and the line's keys as
// bytes: a total order, so the running balance prints the same every time). The previous
// balance is the latest listed closing before the first period plus the lines after it.
class n_lector_del_libro_mayor : public n_lector_de_libros {
public:
    // `por_fecha`: each account's lines by their documents' dates before their periods.
    explicit n_lector_del_libro_mayor(bool por_fecha = false) : por_fecha_(por_fecha) {}

    // The columns its rows hold, in order.
    static QStringList columnas();

    int write(rt::Transaction& tr, const rt::DwDefinition& definition, const rt::Args& arguments,
              rt::DwRowWriter& out) const override;

private:
    bool por_fecha_;
};
