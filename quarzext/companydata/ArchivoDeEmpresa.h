#pragma once

#include "core/Value.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QIODevice;

namespace qz {

// A company's rows as the export writes them and the import reads them back: every table of
// the company with its columns, their types and its rows, and the rows of the outside
// catalogues (account types, groups, ...) that those rows refer to.
//
// One content, two forms, told apart by the file's suffix in any letter case:
// - ".qz2": UTF-8 JSON text, readable and comparable;
// - ".qzp": the same text compressed (zlib level 6, as it is written), after the four bytes
//   "QZP2"; files of format 1 ("QZP1", the text's size and the stream) still read.
// Every value travels as text (decimals exact, dates ISO) or null, with its column's type, so
// nothing passes through a floating-point number.
class ArchivoDeEmpresa {
public:
    static constexpr int version_del_formato = 2;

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
    // The whole file in memory: for small files and for tests; an import streams instead.
    static std::optional<ArchivoDeEmpresa> leer(const QString& path, QString* error = nullptr);

    qint64 cantidad_de_filas() const;

    // Takes a file's content as it is read: the company first (empresa, nombre and exportado
    // of `cabeza`, no tables), then each table's head (no rows), its rows one by one and its
    // end; the company's tables, and the outside catalogues with `de_fuera`. Any call may
    // answer false to stop the reading, leaving its own reason wherever it keeps it.
    class Receptor {
    public:
        virtual ~Receptor() = default;
        virtual bool empresa(const ArchivoDeEmpresa& cabeza) = 0;
        virtual bool tabla(const Tabla& cabeza, bool de_fuera) = 0;
        virtual bool fila(const QList<rt::Value>& fila) = 0;
        virtual bool fin_de_tabla() = 0;
    };

    // Reads a file row by row into the receptor: a file as this program writes it is never
    // held whole, only the row being read. A file of format 1, or one whose fields were put in
    // another order, is read whole first (within the bounds a file read whole always had).
    // False with the reason when the file is not a sound company file, or when the receptor
    // stopped (its reason is its own).
    static bool leer(const QString& path, Receptor& receptor, QString* error = nullptr);
    static bool leer(QIODevice& origen, Forma forma, Receptor& receptor, QString* error = nullptr);
    // Hands this content to the receptor in the order a reader would.
    bool recorrer(Receptor& receptor) const;

    // What the file holds, read through once without keeping its rows: the company, and per
    // table its head, its first row and how many rows it has.
    struct Resumen {
        QString empresa;
        QString nombre;
        QDateTime exportado;
        QList<Tabla> tablas; // the company's tables, each with its first row at most
        QList<qint64> filas; // rows of each of them
        qint64 total = 0;
    };
    static std::optional<Resumen> resumir(const QString& path, QString* error = nullptr);

    // Writes a company file as its rows come, a table at a time and compressed on the way, so
    // that no more than one row is ever held. Calls: empezar, then for each company table
    // tabla and its filas, then referencias and the outside catalogues the same way, then
    // terminar. False with the reason in error() at the first failure.
    class Escritor {
    public:
        Escritor(QIODevice& destino, Forma forma);
        ~Escritor();
        Escritor(const Escritor&) = delete;
        Escritor& operator=(const Escritor&) = delete;

        bool empezar(const QString& empresa, const QString& nombre, const QDateTime& exportado);
        bool tabla(const QString& nombre, const QStringList& columnas, const QList<rt::Value::Type>& tipos);
        bool fila(const QList<rt::Value>& fila);
        bool referencias();
        bool terminar();
        const QString& error() const { return error_; }
        qint64 filas() const { return filas_; }

    private:
        bool escribir(const QByteArray& texto);
        bool volcar(bool final);
        bool cerrar_tabla();

        struct Zlib;
        QIODevice& destino_;
        Forma forma_;
        std::unique_ptr<Zlib> zlib_;
        QByteArray pendiente_;
        QString error_;
        bool en_tabla_ = false;
        bool primera_tabla_ = true;
        bool primera_fila_ = true;
        bool en_referencias_ = false;
        qint64 filas_ = 0;
    };
};

} // namespace qz
