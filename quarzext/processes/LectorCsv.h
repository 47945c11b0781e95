#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace qz {

// Reads a CSV file as spreadsheets write it, its text decoded by qz::CodificacionDeTexto; "," or
// ";" between fields, whichever the header uses; fields in double quotes
// may hold the separator, line breaks and doubled quotes. Empty records are skipped.
class LectorCsv {
public:
    struct Fila {
        int linea = 0; // the file line the record starts on, from 1
        QStringList campos;
    };

    // The separator of the header line: ";" when it has more of them than commas, else ",".
    static QChar separador(QStringView texto);
    // A header's name as compared: trimmed, lower case and without accents ("Descripción").
    static QString nombre_de_columna(const QString& texto);
    // The records of the text; false with the reason and the line it starts on when a quoted
    // field is left open or has text after its closing quote.
    static bool leer(QStringView texto, QChar separador, QList<Fila>* filas, QString* error, int* linea_error);
};

} // namespace qz
