#pragma once

#include "reports/n_lector_de_libros.h"

#include <QStringList>

// The rows of the matrices of parties against months, read as their SQL defines them but added
// up here: the range's active documents of one side, period by period, as narrow rows (the
// party's NIT and name, the type, the amount in quetzales as the database rounds it), each
// added into its party's name, NIT and period in memory, where the database sorted every
// document on its party's name; then the groups in the order of name, NIT and period. A NIT or
// name is grouped and shown without the blanks at its end, as the SQL does.
// Two kinds: a book's total per month (`valor`: the purchases' or the sales' VAT book, each
// document with its type's sign), and a side's charges and credits per month (`cargos` and
// `abonos`: a reversal on the other side of its original).
class n_lector_de_partes_por_mes : public n_lector_de_libros {
public:
    explicit n_lector_de_partes_por_mes(bool cargos_y_abonos) : cargos_y_abonos_(cargos_y_abonos) {}

    // The columns its rows hold, in order.
    static QStringList columnas(bool cargos_y_abonos);

    int write(rt::Transaction& tr, const rt::DwDefinition& definition, const rt::Args& arguments,
              rt::DwRowWriter& out) const override;

private:
    bool cargos_y_abonos_;
};
