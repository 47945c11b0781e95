#pragma once

#include "core/Decimal.h"

#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

namespace qz {

// How one column of a file a spreadsheet saved writes its numbers: which of the point and the
// comma is the decimal mark (the other groups thousands). A value with both marks
// ("1.234,56"), with one mark written twice ("1.160.000") or with one mark not followed by
// exactly three digits ("0,5", "10.08") reads only one way and fixes the column's mark; a value
// with one mark and three digits after it ("1.160", "124,286") reads two ways, 1.16 or 1160, and
// is read by the mark the column's other values fix, or else by the one the file's other
// columns fix (`suponer`), or else not at all. Nothing is guessed: the column is seen whole
// (`ver`, every row) before its first value is read (`leer`).
class FormatoDeColumna {
public:
    // A text read with the point as the decimal mark (the comma grouping thousands) and with the
    // comma; nothing for a way it is no number.
    struct Lecturas {
        std::optional<rt::Decimal> con_punto;
        std::optional<rt::Decimal> con_coma;
    };
    static Lecturas lecturas(QStringView texto);

    // One value of the column, rows in order.
    void ver(int fila, QStringView texto);
    // The mark the column's values fix ('.' or ','), the first that fixed one when two fix
    // both; null when none does.
    QChar propia() const;
    // The mark for values that read two ways when the column fixes none: the one the file's
    // other columns fix.
    void suponer(QChar decimal) { supuesta_ = decimal; }

    // A value by the column's mark. Nothing, with why (to follow "«valor» en la columna «X» "),
    // when it is no number, uses the other mark than the column, or reads two ways and nothing
    // says which (`*dudosa` then true).
    std::optional<rt::Decimal> leer(QStringView texto, QString* por_que, bool* dudosa = nullptr) const;

private:
    struct Vista {
        int fila = 0; // 0: no value fixed this mark
        QString texto;
    };
    Vista punto_, coma_;
    QChar supuesta_;
};

} // namespace qz
