#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace rt {
class Transaction;
}

namespace qz {

// The tax authority's single chart of accounts (PUC) from a CSV file, as the authority lists
// it: columns codigo and nombre, and optionally tipo (the account type, by code or name) and
// activa (S/N). The file's row order becomes the chart's order. A code already kept takes the
// file's name, order and, where given, type and flag; the others are added; none is removed,
// since the company's accounts may name it. Every row is checked before anything is written.
class ImportacionDePuc {
public:
    struct Falta {
        int linea = 0;
        QString texto;
    };
    struct Cuenta {
        int linea = 0;
        QString codigo;
        QString nombre;
        std::optional<QString> tipo = {};   // its key; not given: kept as it is
        std::optional<QString> activa = {}; // "S" or "N"; not given: kept ("S" when new)
    };
    struct Resultado {
        int nuevas = 0;
        int actualizadas = 0;
    };

    // Reads and checks the file's bytes against the account types (key and name by key); the
    // faults in line order, none when `cuentas` holds every row.
    static QList<Falta> leer(const QByteArray& bytes, const QHash<QString, QString>& tipos, QList<Cuenta>* cuentas);
    // The account types, key to name; "" or the database's answer.
    static QString leer_tipos(rt::Transaction& tr, QHash<QString, QString>* tipos);
    // Writes the rows in `tr` without committing; "" or the database's answer.
    static QString escribir(rt::Transaction& tr, const QList<Cuenta>& cuentas, Resultado* resultado);
    // The faults as a message tells them: one a line, the first twenty.
    static QString texto(const QList<Falta>& faltas);
};

} // namespace qz
