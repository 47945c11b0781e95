/*
 * Reads the numbers of a column whose decimal mark is not known beforehand. Each text is parsed
 * twice, once with the point and once with the comma as the decimal mark, and a text that parses
 * only one way is evidence for its mark. A first pass over the column collects that evidence with
 * the row and text it came from; a second pass reads the values by it, falls back on the supposed
 * mark, and otherwise refuses with a reason.
 */
#include "text/FormatoDeColumna.h"

#include <algorithm>

namespace qz {

namespace {

// Accepts ASCII digits only, and also an empty text, so callers check for emptiness where it
// matters.
bool cifras(QStringView s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// `t` (no blanks, no sign) with `decimal` as the decimal mark and the other grouping thousands
// in threes after a first group of one to three digits that starts with no zero.
std::optional<rt::Decimal> con_marca(QStringView t, bool negativo, QChar decimal)
{
    const QChar miles = decimal == u'.' ? u',' : u'.';
    const qsizetype donde = t.indexOf(decimal);
    const QStringView entera = donde < 0 ? t : t.left(donde);
    const QStringView fraccion = donde < 0 ? QStringView() : t.mid(donde + 1);
    // A second decimal mark lands in the fraction and fails here: "1,160,000" with the comma as
    // decimal leaves "160,000". One side of the mark may be empty, but not both.
    if (!cifras(fraccion) || (entera.isEmpty() && fraccion.isEmpty()))
        return std::nullopt;
    QString digitos;
    if (entera.contains(miles)) {
        const auto grupos = entera.split(miles);
        const QStringView primero = grupos.first();
        // The ban on a leading zero settles texts such as "0.160": its point cannot group
        // thousands, so it reads only as a decimal.
        if (primero.isEmpty() || primero.size() > 3 || primero.startsWith(u'0') ||
            std::any_of(grupos.begin() + 1, grupos.end(), [](QStringView g) { return g.size() != 3; }))
            return std::nullopt;
        for (const QStringView g : grupos)
            digitos += g;
    } else {
        digitos = entera.toString();
    }
    if (!cifras(digitos))
        return std::nullopt;
    const auto d = rt::Decimal::parse(QString(negativo ? QStringLiteral("-") : QString()) + digitos +
                                      (donde < 0 ? QString() : u'.' + fraccion.toString()));
    return d && d->is_valid() ? d : std::nullopt;
}

QString nombre_de_marca(QChar marca) { return marca == u',' ? QStringLiteral("la coma") : QStringLiteral("el punto"); }

} // namespace

FormatoDeColumna::Lecturas FormatoDeColumna::lecturas(QStringView texto)
{
    // Blanks (a spreadsheet's thousands blank too) and the quetzal's "Q" are no part of the number.
    QString t = texto.trimmed().toString().remove(u' ').remove(QChar(0xA0)).remove(QChar(0x202F)).remove(u'Q');
    // The sign is looked for after the "Q" is gone, so "-Q5.00" and "Q -5.00" both give -5.00.
    // Only one sign is removed; a second one fails as a non-digit.
    const bool negativo = t.startsWith(u'-');
    if (negativo || t.startsWith(u'+'))
        t.remove(0, 1);
    return {con_marca(t, negativo, u'.'), con_marca(t, negativo, u',')};
}

void FormatoDeColumna::ver(int fila, QStringView texto)
{
    const Lecturas l = lecturas(texto);
    // A text that reads both ways, such as "1.160" or a plain "100", or neither way, says nothing
    // about the mark.
    if (l.con_punto.has_value() == l.con_coma.has_value())
        return;
    Vista& v = l.con_punto ? punto_ : coma_;
    // Only the first witness of each mark is kept, for the message in leer. Rows must count from
    // 1, since 0 stands for no witness.
    if (v.fila == 0)
        v = {fila, texto.toString()};
}

QChar FormatoDeColumna::propia() const
{
    // The earlier witness wins: a point fixed on row 5 and a comma on row 3 give the comma.
    if (punto_.fila > 0 && (coma_.fila == 0 || punto_.fila <= coma_.fila))
        return u'.';
    return coma_.fila > 0 ? QChar(u',') : QChar();
}

// `por_que` must point to a string, since it is written without a check on every refusal; `dudosa`
// may be null.
std::optional<rt::Decimal> FormatoDeColumna::leer(QStringView texto, QString* por_que, bool* dudosa) const
{
    if (dudosa)
        *dudosa = false;
    const Lecturas l = lecturas(texto);
    const QChar columna = propia();
    if (!l.con_punto && !l.con_coma) {
        *por_que = QStringLiteral("no es un número");
        return std::nullopt;
    }
    if (l.con_punto.has_value() != l.con_coma.has_value()) {
        const QChar usada = l.con_punto ? u'.' : u',';
        // A value that reads only one way is still refused when it contradicts the column; with no
        // mark fixed it is accepted as it reads.
        if (!columna.isNull() && usada != columna) {
            const Vista& v = columna == u'.' ? punto_ : coma_;
            *por_que = QStringLiteral("usa %1 como separador decimal, pero en la fila %2 «%3» se leyó con %4: escriba "
                                      "todos los números de la columna con el mismo separador decimal")
                           .arg(nombre_de_marca(usada))
                           .arg(v.fila)
                           .arg(v.texto.size() <= 40 ? v.texto : v.texto.left(40) + u'…', nombre_de_marca(columna));
            return std::nullopt;
        }
        return l.con_punto ? l.con_punto : l.con_coma;
    }
    // Without a mark in the text both readings agree, so "100" needs no decision.
    if (*l.con_punto == *l.con_coma)
        return l.con_punto;
    // The column's own evidence outranks the mark supposed from elsewhere.
    const QChar decimal = columna.isNull() ? supuesta_ : columna;
    if (!decimal.isNull())
        return decimal == u'.' ? l.con_punto : l.con_coma;
    if (dudosa)
        *dudosa = true;
    // «1.160» is 1.16 with its mark as the decimal one, 1160 with it grouping thousands.
    const QChar marca = texto.contains(u'.') ? u'.' : u',';
    const rt::Decimal como_decimal = marca == u'.' ? *l.con_punto : *l.con_coma;
    const rt::Decimal como_miles = marca == u'.' ? *l.con_coma : *l.con_punto;
    *por_que = QStringLiteral("se lee de dos maneras, %1 o %2, y ninguna otra cifra del archivo dice si %3 separa los "
                              "decimales o los miles: guarde las cifras con dos decimales (formato «#,##0.00» o "
                              "«#.##0,00») o el archivo como libro de Excel (.xlsx)")
                   .arg(como_decimal.normalized().to_string(), como_miles.to_string(), nombre_de_marca(marca));
    return std::nullopt;
}

} // namespace qz
