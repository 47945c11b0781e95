/*
 * Splits CSV text into records in one pass, character by character. The separator that `separador`
 * picks from the first line is what `leer` takes as `sep`, and `leer` counts lines on the way so
 * that records and errors can name theirs.
 */
#include "processes/LectorCsv.h"

namespace qz {

// A tie, or a header with neither, gives the comma. Separators inside quotes do not count: "a;b",c
// has one comma and no semicolon.
QChar LectorCsv::separador(QStringView texto)
{
    int comas = 0;
    int puntos_y_comas = 0;
    bool entre_comillas = false;
    for (const QChar c : texto) {
        if (c == u'"')
            entre_comillas = !entre_comillas;
        else if (!entre_comillas && (c == u'\n' || c == u'\r'))
            break;
        else if (!entre_comillas && c == u',')
            ++comas;
        else if (!entre_comillas && c == u';')
            ++puntos_y_comas;
    }
    return puntos_y_comas > comas ? QChar(u';') : QChar(u',');
}

bool LectorCsv::leer(QStringView texto, QChar sep, QList<Fila>* filas, QString* error, int* linea_error)
{
    filas->clear();
    int linea = 1;
    Fila fila{1, {}};
    QString campo;
    const qsizetype n = texto.size();
    qsizetype i = 0;
    // Adds the pending field, drops the record if all its fields are blank and starts the next one
    // at `linea`, which must therefore be advanced before the call.
    const auto cerrar_fila = [&] {
        fila.campos.append(campo);
        campo.clear();
        bool vacia = true;
        for (const QString& c : std::as_const(fila.campos))
            vacia = vacia && c.trimmed().isEmpty();
        if (!vacia)
            filas->append(fila);
        fila = Fila{linea, {}};
    };
    while (i < n) {
        const QChar c = texto[i];
        // A quote opens a field only when nothing but blanks precedes it; in ab"c it is an
        // ordinary character.
        if (c == u'"' && campo.trimmed().isEmpty()) {
            // A quoted field: up to the closing quote; "" is one quote.
            const int inicio = linea;
            campo.clear();
            ++i;
            bool cerrado = false;
            while (i < n) {
                const QChar q = texto[i];
                if (q == u'"') {
                    if (i + 1 < n && texto[i + 1] == u'"') {
                        campo.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    cerrado = true;
                    break;
                }
                if (q == u'\n')
                    ++linea;
                campo.append(q);
                ++i;
            }
            if (!cerrado) {
                *error = QStringLiteral("Unas comillas que abren en esta línea no se cierran.");
                *linea_error = inicio;
                return false;
            }
            // Only blanks may follow the closing quote before the separator or the line end.
            while (i < n && (texto[i] == u' ' || texto[i] == u'\t'))
                ++i;
            if (i < n && texto[i] != sep && texto[i] != u'\n' && texto[i] != u'\r') {
                *error = QStringLiteral("Hay texto después de las comillas que cierran un campo.");
                *linea_error = linea;
                return false;
            }
            // `i` now stands on the separator, the line end or the end of the text, and the outer
            // loop closes the field from there.
            continue;
        }
        if (c == sep) {
            fila.campos.append(campo);
            campo.clear();
        } else if (c == u'\r' || c == u'\n') {
            // CR LF counts as one line break.
            if (c == u'\r' && i + 1 < n && texto[i + 1] == u'\n')
                ++i;
            ++linea;
            cerrar_fila();
        } else {
            campo.append(c);
        }
        ++i;
    }
    // The last record may lack a line break.
    if (!campo.isEmpty() || !fila.campos.isEmpty())
        cerrar_fila();
    return true;
}

QString LectorCsv::nombre_de_columna(const QString& texto)
{
    QString sin_acentos;
    // Form D splits "ó" into "o" and a combining mark, and the mark is dropped.
    for (const QChar c : texto.trimmed().toLower().normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            sin_acentos.append(c);
    return sin_acentos;
}

} // namespace qz
