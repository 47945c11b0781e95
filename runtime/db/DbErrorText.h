#pragma once

#include "db/Transaction.h"

#include <QList>
#include <QString>

namespace rt {

// The database's answer to a failed call, said in Spanish for the user: a duplicate key, a
// foreign key in use or pointing nowhere, a CHECK rule, a text longer than its column, a
// number out of range, another user's lock or change, a deadlock, a lost connection; other
// failures get a general sentence. The engine's own text goes to the program's log (only
// the SQL console shows it to the user).
//
// The runtime knows no tables: the application registers the names the user knows its
// tables, columns and rules by ("MONEDAS" → "una moneda" / "monedas"); an unregistered one
// is named by its database name.
class DbErrorText {
public:
    // The sentence for the last failed call of `tr`; logs the engine's text.
    static QString for_user(const Transaction& tr);
    // The same from what a transaction kept of a failure; `raw` is the runtime's own text,
    // said as it stands when the engine gave no status (a refusal of the runtime itself).
    static QString for_user(const QList<Transaction::ErrorPart>& parts, const Transaction::TooLong& too_long,
                            const QString& raw = {});

    // What the user is told when the connection to the database was lost.
    static QString lost_connection();

    // `one`: the table's row with its article ("una moneda"); `many`: its rows ("monedas").
    static void register_table(const QString& table, const QString& one, const QString& many);
    // The rule a CHECK constraint stands for, as a sentence ("el código no puede quedar en blanco").
    static void register_rule(const QString& constraint, const QString& rule);
    // The name the user knows a column by ("descripcion" → "descripción").
    static void register_column(const QString& column, const QString& name);
};

} // namespace rt
