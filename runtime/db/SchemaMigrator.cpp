/*
 * Reads numbered SQL scripts from a folder, cuts each into statements and runs those above the
 * version recorded in the database. from_folder gives an ordered, gapless list; apply works
 * through it in the order given, without sorting, and calls split_script on each script just
 * before running it. Each migration ends in one commit that holds both its statements and its
 * version row, so the recorded version and the schema move together. Errors come back as text
 * through an optional pointer.
 */
#include "db/SchemaMigrator.h"

#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace rt {

namespace {

// The result is false in both cases, so a caller can report and leave in one return; a null
// `error` drops the text.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// In capitals because Firebird stores unquoted names that way, and the lookup in rdb$relations
// compares the stored name.
const QString version_table = QStringLiteral("ESQUEMA_VERSION");

// The return value says whether the query ran; the answer itself is in `exists`, which a failure
// leaves untouched.
bool has_version_table(Transaction& tr, bool* exists)
{
    std::int32_t n = 0;
    if (tr.select_into(QStringLiteral("SELECT COUNT(*) FROM rdb$relations WHERE rdb$relation_name = ?"), {version_table},
                       {n}) != 0)
        return false;
    *exists = n > 0;
    return true;
}

} // namespace

QList<SchemaMigrator::Migration> SchemaMigrator::from_folder(const QString& folder, QString* error)
{
    // The name part takes no dot, so "0002_a.b.sql" is refused, and one badly named .sql file
    // refuses the whole folder.
    static const QRegularExpression name_re(QStringLiteral("^(\\d+)_([^.]+)\\.sql$"));
    QList<Migration> out;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const auto m = name_re.match(file);
        if (!m.hasMatch()) {
            fail(error, QStringLiteral("El archivo de migración %1 no tiene la forma NNNN_nombre.sql").arg(file));
            return {};
        }
        QFile f(QDir(folder).filePath(file));
        if (!f.open(QIODevice::ReadOnly)) {
            fail(error, QStringLiteral("No se pudo leer %1").arg(f.fileName()));
            return {};
        }
        out.append({m.captured(1).toInt(), m.captured(2), QString::fromUtf8(f.readAll())});
    }
    // The listing is in text order, where "10_x.sql" comes before "2_x.sql"; this puts version 2
    // ahead of 10.
    std::sort(out.begin(), out.end(), [](const Migration& a, const Migration& b) { return a.version < b.version; });
    for (qsizetype i = 0; i < out.size(); ++i) {
        // After the sort, position alone shows gaps and repeats: for 1, 2, 2 the third entry
        // should be 3 and is 2.
        if (out[i].version != i + 1) {
            fail(error, QStringLiteral("Las migraciones deben numerarse 1, 2, 3... sin huecos ni repeticiones: "
                                       "se esperaba %1 y se encontró %2 (%3)")
                            .arg(i + 1)
                            .arg(out[i].version)
                            .arg(out[i].name));
            return {};
        }
    }
    return out;
}

QStringList SchemaMigrator::split_script(const QString& script, QString* error)
{
    // Matched against a statement whose terminator is already cut off: "SET TERM ^ ;" arrives as
    // "SET TERM ^" and makes "^" the terminator, and "SET TERM ; ^" later restores ";".
    static const QRegularExpression set_term(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression refused(QStringLiteral("^\\s*(COMMIT|ROLLBACK|SET|CONNECT|CREATE\\s+DATABASE)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QString terminator = QStringLiteral(";");
    QString current;
    const qsizetype n = script.size();
    qsizetype i = 0;
    // Closes the statement gathered so far. SET TERM has to be tried before the refused words,
    // since those include every other statement that starts with SET. Empty statements, as between
    // two terminators, are dropped.
    auto finish = [&]() -> bool {
        const QString statement = current.trimmed();
        current.clear();
        if (statement.isEmpty())
            return true;
        const auto term = set_term.match(statement);
        if (term.hasMatch()) {
            terminator = term.captured(1);
            return true;
        }
        if (refused.match(statement).hasMatch())
            return fail(error, QStringLiteral("Una migración no puede contener: %1").arg(statement.left(60)));
        out.append(statement);
        return true;
    };
    while (i < n) {
        const QChar c = script[i];
        if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            // Stops at the newline without consuming it, so the words on either side of the
            // comment stay apart.
            while (i < n && script[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            current += u' ';
            continue;
        }
        // Copied whole, so that a terminator or a comment mark inside quotes does not cut the
        // statement.
        if (c == u'\'' || c == u'"') {
            // A literal or a quoted name runs to its closing quote; a doubled quote is data.
            qsizetype j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            if (j >= n) {
                fail(error, QStringLiteral("Texto sin cerrar en la migración"));
                return {};
            }
            current += script.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (script.mid(i, terminator.size()) == terminator) {
            i += terminator.size();
            if (!finish())
                return {};
            continue;
        }
        current += c;
        ++i;
    }
    // The last statement may lack its terminator.
    if (!finish())
        return {};
    return out;
}

int SchemaMigrator::current_version(Transaction& tr, QString* error)
{
    bool exists = false;
    if (!has_version_table(tr, &exists)) {
        fail(error, tr.sql_err_text());
        return -1;
    }
    if (!exists)
        return 0;
    std::int32_t version = 0;
    bool is_null = false;
    if (tr.select_into(QStringLiteral("SELECT MAX(version) FROM esquema_version"), {}, {Into(version, &is_null)}) != 0) {
        fail(error, tr.sql_err_text());
        return -1;
    }
    // MAX over an empty table still returns one row, holding null: the table exists but no
    // migration has been recorded.
    return is_null ? 0 : version;
}

bool SchemaMigrator::apply(Transaction& tr, const QList<Migration>& migrations, int target, QString* error)
{
    if (!tr.is_connected())
        return fail(error, QStringLiteral("No conectado"));
    bool exists = false;
    if (!has_version_table(tr, &exists))
        return fail(error, tr.sql_err_text());
    if (!exists) {
        // The record of versions comes first, in a transaction of its own: a migration's
        // version row must be written in the migration's transaction.
        if (tr.execute_immediate(QStringLiteral("CREATE TABLE esquema_version ("
                                                " version INTEGER NOT NULL PRIMARY KEY,"
                                                " nombre VARCHAR(200) NOT NULL,"
                                                " aplicada TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL)"))
                != 0
            || tr.commit() != 0) {
            // Taken before the rollback, which may leave an outcome of its own on the connection.
            const QString text = tr.sql_err_text();
            tr.rollback();
            return fail(error, text);
        }
    }
    const int from = current_version(tr, error);
    if (from < 0)
        return false;
    // Ends the transaction that read the version, so the first migration starts in a new one.
    if (tr.commit() != 0)
        return fail(error, tr.sql_err_text());
    for (const Migration& m : migrations) {
        // With the database at 3 and a target of 5, only 4 and 5 run; a negative target sets no
        // upper limit.
        if (m.version <= from || (target >= 0 && m.version > target))
            continue;
        const QString label = QStringLiteral("%1_%2").arg(m.version, 4, 10, QLatin1Char('0')).arg(m.name);
        QString split_error;
        const QStringList statements = split_script(m.sql, &split_error);
        // The text is tested, not the list, because a script with only comments rightly gives no
        // statements. Nothing of this migration has run yet, so there is nothing to roll back.
        if (!split_error.isEmpty())
            return fail(error, QStringLiteral("Migración %1: %2").arg(label, split_error));
        auto undo = [&](const QString& text, const QString& statement) {
            tr.rollback();
            QString message = QStringLiteral("Migración %1: %2").arg(label, text);
            if (!statement.isEmpty())
                message += QStringLiteral("\nEn: ") + statement.left(200);
            return fail(error, message);
        };
        for (const QString& statement : statements) {
            if (tr.execute_immediate(statement) != 0)
                return undo(tr.sql_err_text(), statement);
        }
        if (tr.execute(QStringLiteral("INSERT INTO esquema_version (version, nombre) VALUES (?, ?)"), {m.version, m.name}) != 0)
            return undo(tr.sql_err_text(), {});
        // Firebird checks much of the DDL at COMMIT: a refusal here still undoes the whole migration.
        if (tr.commit() != 0)
            return undo(tr.sql_err_text(), {});
    }
    return true;
}

} // namespace rt
