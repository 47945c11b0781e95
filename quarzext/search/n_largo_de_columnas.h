#pragma once

#include "core/Value.h"

#include <QString>

#include <initializer_list>

class QLineEdit;

// How many characters a text column takes, as the database describes its own tables. A search
// box takes no more than the widest column it searches, and a column narrower than the text
// is left out of the comparison: the engine refuses a value longer than the column it is
// compared with, and such a column cannot hold the text anyway.
class n_largo_de_columnas {
public:
    // Characters of tabla.columna on the program's connection; 0 when it is no text column
    // or cannot be read.
    static int de(const QString& tabla, const QString& columna);
    // The widest of some columns of one table.
    static int mayor(const QString& tabla, std::initializer_list<const char*> columnas);
    // The text as the value compared with a column of `largo` characters: null, which
    // matches nothing, when it does not fit (the text itself when the width is unknown).
    static rt::Value si_cabe(const QString& texto, int largo);
    // The box takes at most `largo` characters, a pasted or given text being cut to them;
    // an unknown width (0) leaves it as it is. Answers `largo`.
    static int limitar(QLineEdit* caja, int largo);
};
