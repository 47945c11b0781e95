/*
 * Turns the status parts of a failed Firebird call into one Spanish sentence for the user. The
 * application first registers readable names for tables, constraints and columns in three shared
 * maps, whose keys are trimmed and uppercased. The translation then tests the parts for known
 * error codes in a fixed order, and the first test that matches builds the sentence from that
 * part's texts and the maps. The order matters, because one failure can carry both a general and a
 * more specific code.
 */
#include "db/DbErrorText.h"

#include "core/Log.h"

#include <ibase.h>

#include <QHash>
#include <QRegularExpression>

namespace rt {

namespace {

// Both forms are placed in the middle of a sentence: `one` after "Ya existe" or "No se puede
// guardar", `many` after "lo usan".
struct TableNames {
    QString one;
    QString many;
};

// Filled once by the application as it loads; read on the user-interface thread.
QHash<QString, TableNames>& tables()
{
    static QHash<QString, TableNames> map;
    return map;
}

// Constraint name to rule. The text lands between a colon and a full stop, so it should bring no
// full stop of its own.
QHash<QString, QString>& rules()
{
    static QHash<QString, QString> map;
    return map;
}

// Keyed by the column alone, without its table: columns of the same name in two tables share one
// entry, and the last registration wins.
QHash<QString, QString>& columns()
{
    static QHash<QString, QString> map;
    return map;
}

// Registration and lookup both pass through here, so " monedas " and "MONEDAS" meet in the same
// entry.
QString key(const QString& name) { return name.trimmed().toUpper(); }

QString table_one(const QString& table)
{
    const auto it = tables().constFind(key(table));
    return it != tables().constEnd() ? it->one : QStringLiteral("un registro en «%1»").arg(table.toLower());
}

QString table_many(const QString& table)
{
    const auto it = tables().constFind(key(table));
    return it != tables().constEnd() ? it->many : QStringLiteral("registros de «%1»").arg(table.toLower());
}

QString column_name(const QString& column)
{
    const auto it = columns().constFind(key(column));
    return it != columns().constEnd() ? *it : column.toLower();
}

// Answers the first part with that code, or null. The pointer leads into the caller's list and
// lasts only as long as that list is unchanged.
const Transaction::ErrorPart* find(const QList<Transaction::ErrorPart>& parts, long code)
{
    for (const Transaction::ErrorPart& p : parts)
        if (p.code == code)
            return &p;
    return nullptr;
}

// A null part or a missing text becomes an empty string, so callers can pass the result of find()
// straight in.
QString text_of(const Transaction::ErrorPart* p, int i) { return p && i < p->texts.size() ? p->texts[i] : QString(); }

// The engine's "Problematic key value" text, ("ID" = 'GTQ', "EMP" = 'E1'), as column → value.
QList<std::pair<QString, QString>> key_values(const QList<Transaction::ErrorPart>& parts)
{
    QList<std::pair<QString, QString>> out;
    // A quoted name, then either a quoted literal or a bare run up to a comma or parenthesis.
    // Doubled quotes stay inside their text: ("ID" = 'A,B', "N" = 5) gives ID → 'A,B' and N → 5,
    // the comma not splitting the literal.
    static const QRegularExpression pair(QStringLiteral(R"re("((?:[^"]|"")+)"\s*=\s*('(?:[^']|'')*'|[^,)]+))re"));
    auto it = pair.globalMatch(text_of(find(parts, isc_idx_key_value), 0));
    while (it.hasNext()) {
        const auto m = it.next();
        QString value = m.captured(2).trimmed();
        // The size test keeps a lone apostrophe from counting as both opening and closing quote.
        // 'D''A' becomes D'A.
        if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
            value = value.mid(1, value.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        out.append({m.captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\"")), value});
    }
    return out;
}

// The values of a key the user typed: the company's key is not one of them.
QString shown_values(const QList<std::pair<QString, QString>>& values)
{
    QStringList shown;
    for (const auto& [column, value] : values)
        if (key(column) != QStringLiteral("IDF_EMPRESA") && key(column) != QStringLiteral("ID_EMPRESA"))
            shown.append(value);
    return shown.join(QStringLiteral(", "));
}

// Narrower than the filter in shown_values(): a duplicate on ID_EMPRESA alone gets neither "en
// esta empresa" nor a value.
bool has_company(const QList<std::pair<QString, QString>>& values)
{
    for (const auto& kv : values)
        if (key(kv.first) == QStringLiteral("IDF_EMPRESA"))
            return true;
    return false;
}

// `sentence` comes without its full stop, which is added here. The two-argument arg() replaces
// both markers in one pass, so a "%1" inside a value stays as it is.
QString with_values(const QString& sentence, const QString& values)
{
    return values.isEmpty() ? sentence + u'.' : QStringLiteral("%1: %2.").arg(sentence, values);
}

} // namespace

void DbErrorText::register_table(const QString& table, const QString& one, const QString& many)
{
    tables().insert(key(table), {one, many});
}

void DbErrorText::register_rule(const QString& constraint, const QString& rule) { rules().insert(key(constraint), rule); }

void DbErrorText::register_column(const QString& column, const QString& name) { columns().insert(key(column), name); }

QString DbErrorText::lost_connection()
{
    return QStringLiteral("Se perdió la conexión con la base de datos: lo que no se había guardado no quedó guardado. "
                          "Intente de nuevo; si vuelve a fallar, cierre el programa y vuelva a entrar.");
}

// The engine's text is logged here; the overload that builds the sentence logs nothing itself.
QString DbErrorText::for_user(const Transaction& tr)
{
    if (!tr.sql_err_text().isEmpty())
        log_error(QStringLiteral("La base de datos respondió (SQLCODE %1): %2").arg(tr.sql_db_code()).arg(tr.sql_err_text()));
    return for_user(tr.sql_err_parts(), tr.sql_err_too_long(), tr.sql_err_text());
}

QString DbErrorText::for_user(const QList<Transaction::ErrorPart>& parts, const Transaction::TooLong& too_long,
                              const QString& raw)
{
    if (parts.isEmpty()) {
        // The runtime's own refusals are already said for the user.
        if (raw.isEmpty() || raw == QStringLiteral("No conectado"))
            return QStringLiteral("No hay conexión con la base de datos.");
        return raw;
    }

    // With isc_no_dup alone `p` is null, which text_of() accepts. For ID = 'GTQ' and IDF_EMPRESA =
    // 'E1' in a table registered as "una moneda", the result is "Ya existe una moneda con ese
    // código en esta empresa: GTQ."
    if (const auto* p = find(parts, isc_unique_key_violation); p || find(parts, isc_no_dup)) {
        const auto values = key_values(parts);
        const QString one = table_one(text_of(p, 1));
        return with_values(has_company(values) ? QStringLiteral("Ya existe %1 con ese código en esta empresa").arg(one)
                                               : QStringLiteral("Ya existe %1 con ese código").arg(one),
                           shown_values(values));
    }

    if (const auto* p = find(parts, isc_foreign_key)) {
        const QString table = text_of(p, 1);
        const QString values = shown_values(key_values(parts));
        // This code means other rows still point at the one being deleted or changed. The table
        // named is the one holding those rows, hence its plural form; without the code, the row
        // being saved points at nothing.
        if (find(parts, isc_foreign_key_references_present))
            return QStringLiteral("No se puede eliminar ni cambiar %1: lo usan %2.")
                .arg(values.isEmpty() ? QStringLiteral("este dato") : QStringLiteral("«%1»").arg(values), table_many(table));
        return with_values(QStringLiteral("No se puede guardar %1 que se refiere a un dato que no existe").arg(table_one(table)),
                           values);
    }

    if (const auto* p = find(parts, isc_check_constraint)) {
        // Looked up before the "integ_" test, so a constraint named by the engine can still have a
        // registered rule.
        const auto rule = rules().constFind(key(text_of(p, 0)));
        if (rule != rules().constEnd())
            return QStringLiteral("No se puede guardar %1: %2.").arg(table_one(text_of(p, 1)), *rule);
        // A rule declared with its column has a name the engine made up: no use to the user.
        const QString name = text_of(p, 0).toLower();
        if (name.startsWith(QStringLiteral("integ_")))
            return QStringLiteral("No se puede guardar %1: un dato no cumple una regla de la base de datos.")
                .arg(table_one(text_of(p, 1)));
        return QStringLiteral("No se puede guardar %1: un dato no cumple la regla «%2» de la base de datos.")
            .arg(table_one(text_of(p, 1)), name);
    }

    if (const auto* p = find(parts, isc_not_valid)) {
        // "TABLE"."COLUMN" and the value; a null is a missing value.
        const QStringList names = text_of(p, 0).remove(u'"').split(u'.');
        // For "MONEDAS"."CODIGO" the last piece is the column and the first the table; value()
        // answers an empty string instead of failing when a piece is absent.
        const QString column = column_name(names.value(names.size() - 1));
        if (text_of(p, 1) == QStringLiteral("*** null ***"))
            return QStringLiteral("Falta el dato «%1» de %2.").arg(column, table_one(names.value(0)));
        return QStringLiteral("El dato «%1» de %2 no es válido.").arg(column, table_one(names.value(0)));
    }

    // Must stay ahead of the isc_arith_except test: Firebird reports a truncated string under that
    // general code too, and the user would be told that a number is too large.
    if (find(parts, isc_string_truncation)) {
        const auto* limits = find(parts, isc_trunc_limits);
        // The limit kept by the transaction wins over the first number of the engine's part. Zero
        // means unknown and drops the maximum from the sentence; 40 gives "Un texto es demasiado
        // largo: máximo 40 caracteres."
        const long long max = too_long.max_chars > 0 ? too_long.max_chars : (limits && !limits->numbers.isEmpty() ? limits->numbers[0] : 0);
        const QString most = max > 0 ? QStringLiteral(": máximo %1 caracteres").arg(max) : QString();
        if (!too_long.field.isEmpty())
            return QStringLiteral("El texto de «%1» es demasiado largo%2.").arg(column_name(too_long.field), most);
        return QStringLiteral("Un texto es demasiado largo%1.").arg(most);
    }

    if (find(parts, isc_numeric_out_of_range) || find(parts, isc_arith_except))
        return QStringLiteral("Un número es demasiado grande para guardarlo en la base de datos.");

    // Tested before isc_deadlock because Firebird can report an update conflict together with that
    // code, and this sentence is the more exact one.
    if (find(parts, isc_update_conflict) || find(parts, isc_lock_conflict) || find(parts, isc_lock_timeout))
        return QStringLiteral("Otro usuario está modificando estos mismos datos; intente de nuevo en un momento.");

    if (find(parts, isc_deadlock))
        return QStringLiteral("Otro usuario trabajaba con estos mismos datos y la base de datos detuvo esta operación; "
                              "intente de nuevo en un momento.");

    if (Transaction::is_lost_connection(parts))
        return lost_connection();

    if (find(parts, isc_except)) {
        // An exception of our own triggers, its name then its message, written for the user.
        QStringList texts;
        // Texts are gathered over all isc_random parts in order, so it does not matter whether
        // name and message share a part. With fewer than two there is no message to show, and the
        // general sentence below is used.
        for (const Transaction::ErrorPart& q : parts)
            if (q.code == isc_random)
                texts.append(q.texts);
        if (texts.size() >= 2)
            return texts[1];
    }

    return QStringLiteral("La base de datos no aceptó la operación. El detalle quedó en el registro del programa.");
}

} // namespace rt
