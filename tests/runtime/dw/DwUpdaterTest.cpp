/*
 * Checks how edits in a DataWindow buffer become SQL, first as a plan of statements and then
 * against a live database. The first three tests call DwUpdater::plan on a filled buffer and
 * compare statement text, bound values and source row. The others use a fixture that retrieves
 * four rows, edits them in the store, calls update() and reads the table back with stored().
 * update() leaves the transaction open, so each of these tests commits or rolls back itself before
 * it reads stored values.
 */
#include "CuentasDatabase.h"
#include "CuentasSample.h"

#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"
#include "dw/DwUpdater.h"

#include <gtest/gtest.h>

using rt::DwBufferKind;
using rt::DwRowStatus;
using rt::DwUpdater;
using rt::Value;

namespace {

// Gives one line per statement, "sql | v1,v2", with the values in the order of the question marks,
// so one comparison covers text, order and bindings. A null value prints as null, and so would a
// column holding that very word.
QStringList described(const std::vector<DwUpdater::Statement>& plan)
{
    QStringList out;
    for (const auto& s : plan) {
        QStringList values;
        for (const Value& v : s.values)
            values += v.is_null() ? QStringLiteral("null") : v.to_string();
        out += s.sql + QStringLiteral(" | ") + values.join(u',');
    }
    return out;
}

// Looks the row up by key, so the tests do not depend on the order in which rows were retrieved.
// Rows count from 1, which leaves 0 free to mean that no row has this key.
int row_of(const rt::DataStore& ds, const char* id)
{
    for (int r = 1; r <= ds.row_count(); ++r)
        if (ds.get_item_string(r, u"id_cuenta") == QLatin1String(id))
            return r;
    return 0;
}

} // namespace

// The statements come from the column table: deleted rows first, then the rows in buffer
// order; an UPDATE sets only the changed columns and finds the row by its key as retrieved.
TEST(DwUpdater, EachRowStatusHasItsStatement)
{
    rt::DwBuffer data(cuentas_definition());
    fill_cuentas(data); // 1101, 1102, 11, 2101, 1
    data.set_item(1, u"nombre", "Caja general");
    data.set_item(1, u"saldo", Value());
    data.set_item(2, u"id_cuenta", "1199"); // a new key
    data.delete_row(4);
    data.insert_row(0); // new, untouched: nothing to write
    // insert_row(0) adds at the end: with 2101 deleted four rows remain, so the untouched row is 5
    // and this one is 6, the row that row_count() addresses below.
    data.insert_row(0);
    data.set_item(data.row_count(), u"id_cuenta", "9");
    data.rows_move(data.row_count(), data.row_count(), DwBufferKind::Primary, data, 0, DwBufferKind::Delete); // never stored
    const int added = data.insert_row(0);
    data.set_item(added, u"id_cuenta", "1201");
    data.set_item(added, u"nombre", "Caja chica");
    // A null key does not satisfy <>, so the untouched row leaves the primary buffer together with
    // 11. What stays is 1101, 1199, 1 and 1201, which moves 1201 from row 6 to row 4.
    data.set_filter(QStringLiteral("id_cuenta <> '11'"));
    data.filter();
    data.set_item(1, u"nivel", std::int64_t(4), DwBufferKind::Filter); // a change out of view

    std::vector<DwUpdater::Statement> plan;
    QString error;
    ASSERT_TRUE(DwUpdater::plan(data, &plan, &error)) << error.toStdString();
    // Account 1 has no statement because nothing in it changed, and key 9 has none because it was
    // new when it went to the delete buffer. The key change binds the new key 1199 in SET and the
    // old key 1102 in WHERE. The INSERT leaves out columns that are null, such as saldo, but
    // carries activa, which the test never set.
    EXPECT_EQ(described(plan), (QStringList{
                                   "DELETE FROM cuentas WHERE id_cuenta = ? | 2101",
                                   "UPDATE cuentas SET nombre = ?, saldo = ? WHERE id_cuenta = ? | Caja general,null,1101",
                                   "UPDATE cuentas SET id_cuenta = ? WHERE id_cuenta = ? | 1199,1102",
                                   "INSERT INTO cuentas (id_cuenta, nombre, activa) VALUES (?, ?, ?) | 1201,Caja chica,S",
                                   "UPDATE cuentas SET nivel = ? WHERE id_cuenta = ? | 4,11",
                               }));
    EXPECT_EQ(plan[0].buffer, DwBufferKind::Delete);
    EXPECT_EQ(plan[3].row, 4); // the untouched new row, null key and all, went to the filter buffer
    EXPECT_EQ(plan[4].buffer, DwBufferKind::Filter);
    EXPECT_FALSE(plan[1].must_touch_row);

    // The stricter mode also holds the old values of what changed; a null is matched with IS NULL.
    data.definition().where_mode = rt::DwDefinition::WhereMode::KeyAndModified;
    data.set_item(2, u"fecha", QDate(2024, 3, 1));
    ASSERT_TRUE(DwUpdater::plan(data, &plan, &error));
    // The IS NULL test takes no question mark, so three values are bound: two for SET and one for
    // the key.
    EXPECT_EQ(described(plan)[2], QStringLiteral("UPDATE cuentas SET id_cuenta = ?, fecha = ? WHERE id_cuenta = ? AND "
                                                 "fecha IS NULL | 1199,2024-03-01,1102"));
    // saldo is null in the buffer by now, yet it is compared with 1500.00, the value it had when
    // it was retrieved.
    EXPECT_EQ(described(plan)[1], QStringLiteral("UPDATE cuentas SET nombre = ?, saldo = ? WHERE id_cuenta = ? AND "
                                                 "nombre = ? AND saldo = ? | Caja general,null,1101,Caja,1500.00"));
    EXPECT_TRUE(plan[1].must_touch_row);
}

// A stored row set to NewModified by hand is inserted, with every value it holds; a new row
// cannot be made to pass for a stored one.
TEST(DwUpdater, ARowMadeNewByHandIsInserted)
{
    rt::DwBuffer data(cuentas_definition());
    fill_cuentas(data);
    data.set_item(3, u"nombre", "Activo corriente");
    ASSERT_EQ(data.set_item_status(3, 0, DwBufferKind::Primary, DwRowStatus::NewModified), 1);
    const int added = data.insert_row(0);
    // Both refusals leave the added row new and untouched, so the plan below holds a single
    // statement, the one for row 3.
    EXPECT_EQ(data.set_item_status(added, 0, DwBufferKind::Primary, DwRowStatus::NotModified), -1);
    EXPECT_EQ(data.set_item_status(added, 0, DwBufferKind::Primary, DwRowStatus::DataModified), -1);

    std::vector<DwUpdater::Statement> plan;
    QString error;
    ASSERT_TRUE(DwUpdater::plan(data, &plan, &error)) << error.toStdString();
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_TRUE(described(plan)[0].startsWith(QStringLiteral("INSERT INTO cuentas (id_cuenta, nombre"))) << described(plan)[0].toStdString();
    EXPECT_TRUE(described(plan)[0].contains(QStringLiteral("| 11,Activo corriente"))) << described(plan)[0].toStdString();
}

TEST(DwUpdater, ADefinitionWithoutTableOrKeyIsNotUpdated)
{
    rt::DwBuffer data(cuentas_definition());
    fill_cuentas(data);
    std::vector<DwUpdater::Statement> plan;
    QString error;
    data.definition().update_table.clear();
    EXPECT_TRUE(DwUpdater::plan(data, &plan, &error)); // nothing changed, nothing to write
    EXPECT_TRUE(plan.empty());
    // The missing table is reported once there is something to write, hence this edit before the
    // call that must fail.
    data.set_item(1, u"nombre", "x");
    EXPECT_FALSE(DwUpdater::plan(data, &plan, &error));
    EXPECT_EQ(error, QStringLiteral("El objeto DataWindow no se puede actualizar: no tiene tabla de actualización"));
    // With the table back in place, the lack of a key column is the one reason left for the next
    // plan to fail.
    data.definition().update_table = QStringLiteral("cuentas");
    data.definition().columns[0].key = false;
    EXPECT_FALSE(DwUpdater::plan(data, &plan, &error));
    EXPECT_EQ(error, QStringLiteral("El objeto DataWindow no se puede actualizar: no tiene columnas clave"));
}

namespace {
class DataStoreUpdate : public CuentasDatabase {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the store is given its transaction, tr, just
        // below.
        CuentasDatabase::SetUp();
        ds.set_dataobject(QStringLiteral("d_muestra_cuentas"));
        ds.set_trans_object(tr.get());
        ASSERT_EQ(ds.retrieve({"E1"}), 4);
    }
    RecordingStore ds;
};
} // namespace

TEST_F(DataStoreUpdate, WritesInsertsUpdatesAndDeletes)
{
    ds.set_item(row_of(ds, "1101"), u"nombre", "Caja general");
    ds.delete_row(row_of(ds, "1"));
    const int untouched = ds.insert_row(0);
    const int added = ds.insert_row(0);
    ds.set_item(added, u"id_cuenta", "1201");
    // This has 17 digits, more than a double holds exactly: passing through one would round it to
    // 1000000000000000.00, and the comparison below would fail.
    ds.set_item(added, u"saldo", rt::Decimal::from_scaled(99999999999999999, 2)); // 999,999,999,999,999.99
    ASSERT_EQ(ds.update(), 1) << ds.db_error_text().toStdString();
    ASSERT_EQ(tr->commit(), 0);

    // Reading through a second connection shows what was really committed, not what the writing
    // transaction sees of its own work.
    auto other = db.connect();
    EXPECT_EQ(stored("1101", "nombre", other.get()).to_string(), QStringLiteral("Caja general"));
    EXPECT_EQ(stored("1", "nombre", other.get()).to_string(), QStringLiteral("<sin fila>"));
    EXPECT_EQ(stored("1201", "saldo", other.get()).to_string(), QStringLiteral("999999999999999.99"));
    EXPECT_EQ(stored("1201", "activa", other.get()).to_string(), QStringLiteral("S"));
    EXPECT_EQ(stored("1201", "idf_empresa", other.get()).to_string(), QStringLiteral("E1")); // the table's default
    EXPECT_EQ(ds.modified_count(), 0);
    EXPECT_EQ(ds.deleted_count(), 0);
    EXPECT_EQ(ds.get_item_status(added, {}), DwRowStatus::NotModified);
    // The untouched row was not written, so a successful update leaves it new instead of marking
    // it as stored.
    EXPECT_EQ(ds.get_item_status(untouched, {}), DwRowStatus::New);
    EXPECT_TRUE(ds.errors.isEmpty());
    // One row deleted and one inserted make four again; 1201 is among them because its company
    // defaulted to E1.
    EXPECT_EQ(ds.retrieve({"E1"}), 4);
}

// On failure the buffers keep every change and flag, the database's own error is reported,
// and the caller rolls back.
TEST_F(DataStoreUpdate, AFailureChangesNothingInTheBuffersAndReportsTheDatabaseError)
{
    ds.set_item(row_of(ds, "1102"), u"nombre", "Bancos del país");
    ds.delete_row(row_of(ds, "1"));
    const int added = ds.insert_row(0);
    ds.set_item(added, u"id_cuenta", "1101"); // the key exists
    // Deletes go first and the rest in buffer order, so the DELETE of 1 and the UPDATE of 1102
    // have already run when the INSERT fails. The rollback below is what undoes them in the table.
    EXPECT_EQ(ds.update(), -1);
    ASSERT_EQ(ds.errors.size(), 1);
    const rt::Args& e = ds.errors[0];
    EXPECT_EQ(e[0].int_or(), -803);
    EXPECT_TRUE(e[1].to_string().contains(QStringLiteral("PRIMARY or UNIQUE KEY"))) << e[1].to_string().toStdString();
    EXPECT_EQ(e[2].to_string(), QStringLiteral("INSERT INTO cuentas (id_cuenta, activa) VALUES (?, ?)"));
    EXPECT_EQ(e[3].int_or(), 0);
    EXPECT_EQ(e[4].int_or(), added);
    EXPECT_EQ(ds.modified_count(), 2);
    EXPECT_EQ(ds.deleted_count(), 1);
    EXPECT_EQ(ds.get_item_status(added, {}), DwRowStatus::NewModified);
    EXPECT_EQ(ds.get_item_status(row_of(ds, "1102"), u"nombre"), DwRowStatus::DataModified);
    ASSERT_EQ(tr->rollback(), 0);
    EXPECT_EQ(stored("1102", "nombre").to_string(), QStringLiteral("Bancos"));
    EXPECT_EQ(stored("1", "nombre").to_string(), QStringLiteral("Activo"));

    // Only the key is corrected. The flags kept from the failed attempt make this update send the
    // rename, the delete and the insert again.
    ds.set_item(added, u"id_cuenta", "1103");
    ASSERT_EQ(ds.update(), 1);
    ASSERT_EQ(tr->commit(), 0);
    EXPECT_EQ(stored("1102", "nombre").to_string(), QStringLiteral("Bancos del país"));
    EXPECT_EQ(stored("1103", "activa").to_string(), QStringLiteral("S"));
}

TEST_F(DataStoreUpdate, WithoutResetTheFlagsStayUntilResetUpdate)
{
    ds.set_item(row_of(ds, "11"), u"nivel", std::int64_t(9));
    // The UPDATE is sent but the row stays flagged as modified, so another update() before
    // reset_update() would write it again.
    ASSERT_EQ(ds.update(false, false), 1);
    EXPECT_EQ(ds.modified_count(), 1);
    ASSERT_EQ(tr->commit(), 0);
    EXPECT_EQ(stored("11", "nivel").int_or(), 9);
    ds.reset_update();
    EXPECT_EQ(ds.modified_count(), 0);
    EXPECT_EQ(ds.get_item_status(row_of(ds, "11"), u"nivel"), DwRowStatus::NotModified);
}

// Someone else changes a row after it was retrieved: the key-only mode writes over it; the
// mode that also compares the changed columns finds no row and fails.
TEST_F(DataStoreUpdate, TheStrictModeNoticesARowChangedSinceTheRetrieve)
{
    auto other = db.connect();
    ASSERT_EQ(other->execute(QStringLiteral("UPDATE cuentas SET nombre = 'Caja chica' WHERE id_cuenta = '1101'")), 0);
    // Committed before the store writes, so that the other connection's change is in the table and
    // no longer holds the row.
    ASSERT_EQ(other->commit(), 0);

    ds.definition().where_mode = rt::DwDefinition::WhereMode::KeyAndModified;
    ds.set_item(row_of(ds, "1101"), u"nombre", "Caja general");
    // The WHERE asks for the name as it was retrieved, but the table now says Caja chica, so no
    // row matches.
    EXPECT_EQ(ds.update(), -1);
    ASSERT_EQ(ds.errors.size(), 1);
    EXPECT_EQ(ds.errors[0][1].to_string(), QStringLiteral("La fila cambió entre la recuperación y la actualización"));
    EXPECT_EQ(ds.modified_count(), 1);
    ASSERT_EQ(tr->rollback(), 0);

    // The edit is still pending after the failure, so changing the mode is enough for the same row
    // to be written by key alone.
    ds.definition().where_mode = rt::DwDefinition::WhereMode::Key;
    EXPECT_EQ(ds.update(), 1);
    ASSERT_EQ(tr->commit(), 0);
    EXPECT_EQ(stored("1101", "nombre").to_string(), QStringLiteral("Caja general"));
}
