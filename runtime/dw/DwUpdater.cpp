/*
 * Turns the changed rows of a buffer into parameterised SQL and executes it. plan() builds the
 * whole list first: deletes, then the inserts and updates of the primary buffer, then those of the
 * filter buffer. Each statement keeps its buffer and row, so run() can say where a failure was.
 * run() stops at the first failure with -1 and neither commits nor rolls back, so what was
 * executed before it is left to the transaction's owner.
 */
#include "dw/DwUpdater.h"

#include "db/Transaction.h"
#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"

namespace rt {

namespace {

// "col = ?" for a value, "col IS NULL" for a null: a null never equals a parameter.
void where_item(const QString& column, const Value& v, QStringList& terms, Args& values)
{
    if (v.is_null()) {
        // No mark is written, so no value is added: marks and values must stay in step.
        terms += column + QStringLiteral(" IS NULL");
    } else {
        terms += column + QStringLiteral(" = ?");
        values += v;
    }
}

} // namespace

bool DwUpdater::plan(const DwBuffer& data, std::vector<Statement>* statements, QString* error)
{
    const DwDefinition& def = data.definition();
    statements->clear();
    const bool anything = data.deleted_count() > 0 || data.modified_count() > 0;
    // With no changes this succeeds even for a definition that has no update table or key.
    if (!anything)
        return true;
    if (def.update_table.isEmpty()) {
        *error = QStringLiteral("El objeto DataWindow no se puede actualizar: no tiene tabla de actualización");
        return false;
    }
    // The WHERE names a stored row by these columns, so without one there is no way to tell which
    // row to write.
    QList<int> keys;
    for (int c = 0; c < def.column_count(); ++c)
        if (def.columns[c].key)
            keys += c;
    if (keys.isEmpty()) {
        *error = QStringLiteral("El objeto DataWindow no se puede actualizar: no tiene columnas clave");
        return false;
    }
    const bool strict = def.where_mode == DwDefinition::WhereMode::KeyAndModified;
    const QString& table = def.update_table;

    // The WHERE of a stored row: its key as retrieved and, in the strict mode, the old
    // values of the updatable columns that changed.
    auto where = [&](int row, DwBufferKind buffer, Args& values) {
        QStringList terms;
        // The old value finds the row even when its key was edited: for a key changed from 5 to 7
        // the SET carries 7 and the WHERE 5.
        for (int c : keys)
            where_item(def.columns[c].db_column(), data.item(row, c, buffer, true), terms, values);
        // item() counts columns from 0 and item_status() from 1, hence c + 1. Key columns are left
        // out, being in the WHERE already.
        if (strict)
            for (int c = 0; c < def.column_count(); ++c)
                if (def.columns[c].updatable && !def.columns[c].key &&
                    data.item_status(row, c + 1, buffer) == DwRowStatus::DataModified)
                    where_item(def.columns[c].db_column(), data.item(row, c, buffer, true), terms, values);
        return terms.join(QStringLiteral(" AND "));
    };

    // Deletes go first, so a new row may take the key of a deleted one without meeting it in the
    // table.
    for (int r = 1; r <= data.deleted_count(); ++r) {
        const DwRowStatus status = data.row_status(r, DwBufferKind::Delete);
        if (status == DwRowStatus::New || status == DwRowStatus::NewModified)
            continue; // moved there by hand, never stored: nothing to delete
        Statement s{QString(), {}, DwBufferKind::Delete, r, strict};
        // where() fills s.values while it writes the condition, so the two come out in the same
        // order.
        s.sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where(r, DwBufferKind::Delete, s.values));
        statements->push_back(s);
    }
    for (DwBufferKind buffer : {DwBufferKind::Primary, DwBufferKind::Filter}) {
        for (int r = 1; r <= data.count(buffer); ++r) {
            const DwRowStatus status = data.row_status(r, buffer);
            // Rows that are New or NotModified match neither branch and give no statement.
            if (status == DwRowStatus::NewModified) {
                Statement s{QString(), {}, buffer, r, false};
                QStringList names, marks;
                for (int c = 0; c < def.column_count(); ++c) {
                    const DwColumn& col = def.columns[c];
                    const Value& v = data.item(r, c, buffer);
                    // Columns left null and untouched keep the table's default.
                    if (!col.updatable || (v.is_null() && data.item_status(r, c + 1, buffer) != DwRowStatus::DataModified))
                        continue;
                    names += col.db_column();
                    marks += QStringLiteral("?");
                    s.values += v;
                }
                // A row whose columns were all left out still has to be inserted, and an empty
                // column list is not valid SQL.
                s.sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                              .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
                statements->push_back(s);
            } else if (status == DwRowStatus::DataModified) {
                Statement s{QString(), {}, buffer, r, strict};
                QStringList sets;
                for (int c = 0; c < def.column_count(); ++c) {
                    const DwColumn& col = def.columns[c];
                    if (col.updatable && data.item_status(r, c + 1, buffer) == DwRowStatus::DataModified) {
                        sets += col.db_column() + QStringLiteral(" = ?");
                        s.values += data.item(r, c, buffer);
                    }
                }
                if (sets.isEmpty())
                    continue; // only columns that are not written changed
                // Kept apart from s.values because marks are matched by position: those of the SET
                // come first. Two changed columns and one key that is not null give three values,
                // the key last.
                Args key_values;
                const QString condition = where(r, buffer, key_values);
                s.values += key_values;
                s.sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), condition);
                statements->push_back(s);
            }
        }
    }
    return true;
}

int DwUpdater::run(DwBuffer& data, Transaction& tr, bool reset_flags, DwSqlError* error)
{
    std::vector<Statement> statements;
    QString problem;
    // Planning ends before the first statement is executed, so a problem found there leaves the
    // database untouched.
    if (!plan(data, &statements, &problem)) {
        *error = DwSqlError{-1, problem, QString(), DwBufferKind::Primary, 0};
        return -1;
    }
    for (const Statement& s : statements) {
        if (tr.execute(s.sql, s.values) != 0) {
            *error = DwSqlError{tr.sql_db_code(), tr.sql_err_text(), s.sql, s.buffer, s.row};
            return -1;
        }
        // In the strict mode the WHERE also holds old values, so no row touched means the stored
        // row no longer matches. With the key alone, an update or delete that finds no row passes
        // as done.
        if (s.must_touch_row && tr.sql_n_rows() == 0) {
            *error = DwSqlError{-1, QStringLiteral("La fila cambió entre la recuperación y la actualización"), s.sql,
                                s.buffer, s.row};
            return -1;
        }
    }
    // Done only once all statements have succeeded. Until the flags are reset the rows still count
    // as changed, and another run would plan the same statements again.
    if (reset_flags)
        data.reset_update();
    return 1;
}

} // namespace rt
