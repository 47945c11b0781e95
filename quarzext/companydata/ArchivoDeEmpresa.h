#pragma once

#include "core/Value.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qz {

// A company's rows as the export writes them and the import reads them back: every table of
// the company with its columns, their types and its rows, and the rows of the outside
// catalogues (account types, groups, ...) that those rows refer to.
//
// One content, two forms, told apart by the file's suffix in any letter case:
// - ".qz2": UTF-8 JSON text, readable and comparable;
// - ".qzp": the same text compressed (zlib), after the four bytes "QZP1".
// Every value travels as text (decimals exact, dates ISO) or null, with its column's type, so
// nothing passes through a floating-point number.
class ArchivoDeEmpresa {
public:
    static constexpr int version_del_formato = 1;

    struct Tabla {
        QString nombre;
        QStringList columnas;
        QList<rt::Value::Type> tipos;
        QList<QList<rt::Value>> filas;
    };

    QString empresa;      // the company's key where it was exported
    QString nombre;       // its name, for messages
    QDateTime exportado;
    QList<Tabla> tablas;       // the company's tables, each after those it refers to
    QList<Tabla> referencias;  // rows of outside catalogues

    enum class Forma { Comprimida, Texto };
    // ".qzp" compressed, ".qz2" text; nothing for any other suffix.
    static std::optional<Forma> forma_de(const QString& path);

    QByteArray a_bytes(Forma forma) const;
    static std::optional<ArchivoDeEmpresa> de_bytes(const QByteArray& bytes, Forma forma, QString* error = nullptr);

    // Writes the file in the form of its suffix, replacing an earlier one only once the new
    // one is complete. False with the reason.
    bool escribir(const QString& path, QString* error = nullptr) const;
    static std::optional<ArchivoDeEmpresa> leer(const QString& path, QString* error = nullptr);

    qint64 cantidad_de_filas() const;
};

} // namespace qz
