/*
 * Checks how a DataStore retrieves: binding arguments, typing and sorting the rows, filling child
 * lists and reporting errors. Most tests run on the accounts of CuentasDatabase; argument binding
 * and data sharing are tested without a database. A store gets its definition first, then its
 * transaction, and then retrieve runs, with RecordingStore collecting what dberror was told. The
 * last test replaces the SELECT with LectorDeCuentas, which reads the table itself and hands each
 * row to a writer.
 */
#include "CuentasDatabase.h"

#include "db/Statement.h"
#include "dw/DwDefinition.h"
#include "dw/DwRetriever.h"
#include "dw/DwRowSource.h"
#include "dw/DwRowWriter.h"

#include <optional>

#include <gtest/gtest.h>

using rt::DwBufferKind;
using rt::DwRowStatus;

namespace {

class DataStoreTest : public CuentasDatabase {};

// Gathers the keys in row order, so one comparison checks both which rows are there and how they
// are sorted.
QStringList ids(const rt::DataStore& ds)
{
    QStringList out;
    for (int r = 1; r <= ds.row_count(); ++r)
        out += ds.get_item_string(r, u"id_cuenta");
    return out;
}

} // namespace

TEST_F(DataStoreTest, RetrieveBindsItsArgumentsAndTypesTheItems)
{
    RecordingStore ds;
    ASSERT_EQ(ds.set_dataobject(QStringLiteral("d_muestra_cuentas")), 1);
    ds.set_trans_object(tr.get());
    ASSERT_EQ(ds.retrieve({"E1"}), 4);
    EXPECT_EQ(ids(ds), (QStringList{"1", "11", "1101", "1102"})); // the definition's sort
    // Row 3 is account 1101 after the sort; the table received it first.
    EXPECT_EQ(ds.get_item(3, u"saldo").type(), rt::Value::Type::Decimal);
    EXPECT_EQ(ds.get_item_decimal(3, u"saldo")->to_string(), QStringLiteral("1500.00"));
    EXPECT_EQ(ds.get_item(3, u"nivel").type(), rt::Value::Type::Long);
    EXPECT_EQ(*ds.get_item_date(3, u"fecha"), QDate(2024, 1, 31));
    EXPECT_TRUE(ds.get_item(4, u"fecha").is_null());
    EXPECT_EQ(ds.get_item_status(1, {}), DwRowStatus::NotModified);
    EXPECT_EQ(ds.get_row(), 1);

    // Another retrieve starts again from nothing, pending changes included.
    ds.set_item(1, u"nombre", "cambiado");
    ds.delete_row(2);
    ASSERT_EQ(ds.retrieve({"E2"}), 1);
    EXPECT_EQ(ids(ds), (QStringList{"2101"}));
    // One changed and one deleted row were pending, so both counts would be 1 had the second
    // retrieve kept them.
    EXPECT_EQ(ds.modified_count(), 0);
    EXPECT_EQ(ds.deleted_count(), 0);

    // An argument is a value, never SQL.
    EXPECT_EQ(ds.retrieve({"E1' OR '1'='1"}), 0);
    // The quoted text was compared as a whole with the company and matched nothing; zero rows is a
    // success, not an error.
    EXPECT_TRUE(ds.errors.isEmpty());
}

TEST_F(DataStoreTest, RetrieveAppliesTheFilterAndAFailureLeavesNoRows)
{
    RecordingStore ds;
    ds.set_dataobject(QStringLiteral("d_muestra_cuentas"));
    ds.set_trans_object(tr.get());
    ASSERT_EQ(ds.set_filter(QStringLiteral("activa = 'S' and nivel > 1")), 1);
    // The result counts the rows that pass the filter: 1101, 1102 and 11. Account 1 has activa N
    // and nivel 1, so it goes to the filtered rows.
    ASSERT_EQ(ds.retrieve({"E1"}), 3);
    EXPECT_EQ(ds.filtered_count(), 1);

    EXPECT_EQ(ds.retrieve(), -1); // the argument is missing
    // The rows of the earlier successful retrieve are gone as well, both the visible ones and the
    // filtered one.
    EXPECT_EQ(ds.row_count(), 0);
    EXPECT_EQ(ds.filtered_count(), 0);
    // The event's arguments are, in order, the code, the message and the SQL.
    ASSERT_EQ(ds.errors.size(), 1);
    EXPECT_EQ(ds.errors[0][0].int_or(), -1);
    EXPECT_EQ(ds.errors[0][1].to_string(), QStringLiteral("No se puede recuperar: falta el argumento «empresa»"));

    ASSERT_EQ(ds.modify(QStringLiteral("datawindow.table.select='SELECT id_cuenta, nombre, nivel, saldo, fecha, activa "
                                       "FROM cuentas_no_existe WHERE idf_empresa = :empresa'")),
              QString());
    EXPECT_EQ(ds.retrieve({"E1"}), -1);
    ASSERT_EQ(ds.errors.size(), 2);
    EXPECT_EQ(ds.errors[1][0].int_or(), -204); // the database's own code and text
    // Firebird folds unquoted names to upper case, hence the capitals.
    EXPECT_TRUE(ds.errors[1][1].to_string().contains(QStringLiteral("CUENTAS_NO_EXISTE"))) << ds.errors[1][1].to_string().toStdString();
    // The statement is reported as it was sent, with :empresa already turned into a parameter
    // marker.
    EXPECT_TRUE(ds.errors[1][2].to_string().contains(QStringLiteral("idf_empresa = ?")));
    EXPECT_EQ(ds.db_error_code(), -204);

    // With no transaction set, retrieve fails too, and the reason can be read from the store
    // without a dberror handler.
    rt::DataStore unbound;
    unbound.set_dataobject(QStringLiteral("d_muestra_cuentas"));
    EXPECT_EQ(unbound.retrieve({"E1"}), -1);
    EXPECT_EQ(unbound.db_error_text(), QStringLiteral("La DataWindow no tiene una transacción conectada"));
}

TEST(DwRetriever, NamedArgumentsBecomeParametersOutsideQuotesAndComments)
{
    auto def = std::make_shared<rt::DwDefinition>();
    def->arguments = {{"empresa", "string"}, {"desde", "date"}};
    // The colons in the literal, the quoted name and the two comments must stay as they are. As
    // :nada is not an argument, treating it as one would make the call fail.
    def->select = QStringLiteral("SELECT ':empresa', \"x:desde\" FROM t -- :nada\n"
                                 "WHERE a = :Empresa AND b >= :desde /* :nada */ AND c = :empresa");
    QString sql, error;
    rt::Args values;
    ASSERT_TRUE(rt::DwRetriever::bind_arguments(*def, {"E1", QDate(2024, 1, 1)}, &sql, &values, &error)) << error.toStdString();
    EXPECT_EQ(sql, QStringLiteral("SELECT ':empresa', \"x:desde\" FROM t -- :nada\n"
                                  "WHERE a = ? AND b >= ? /* :nada */ AND c = ?"));
    // There is one value for each marker, not for each argument: empresa appears twice outside
    // quotes, so the list is E1, the date, E1. :Empresa also shows that case does not matter.
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values[2].to_string(), QStringLiteral("E1"));
    EXPECT_EQ(values[1].to_date(), QDate(2024, 1, 1));

    // A name that is not declared fails the call and is named in the error, even though both
    // declared arguments have values.
    def->select = QStringLiteral("SELECT * FROM t WHERE a = :hasta");
    EXPECT_FALSE(rt::DwRetriever::bind_arguments(*def, {"E1", QDate()}, &sql, &values, &error));
    EXPECT_EQ(error, QStringLiteral("la consulta usa :hasta, que no es un argumento"));
}

// The drop-down list of a column is retrieved with its DataWindow when it has no arguments
// and no rows yet.
TEST_F(DataStoreTest, ChildListsOfDropDownColumnsAreRetrievedWithTheirParent)
{
    // Registered sources can be loaded by name, which is how the dddw.name properties below find
    // them.
    rt::DwDefinition::register_source(
        QStringLiteral("d_prueba_niveles"),
        R"j({"table": {"select": "SELECT DISTINCT nivel FROM cuentas ORDER BY nivel"},
             "columns": [{"name": "nivel", "type": "long"}]})j");
    rt::DwDefinition::register_source(
        QStringLiteral("d_prueba_por_empresa"),
        R"j({"table": {"select": "SELECT id_cuenta FROM cuentas WHERE idf_empresa = :e",
                       "arguments": [{"name": "e", "type": "string"}]},
             "columns": [{"name": "id_cuenta", "type": "char(20)"}]})j");
    rt::DataStore ds;
    ds.set_dataobject(QStringLiteral("d_muestra_cuentas"));
    ASSERT_EQ(ds.modify(QStringLiteral("nivel.dddw.name='d_prueba_niveles' nombre.dddw.name=d_prueba_por_empresa")),
              QString());
    // A column without a drop-down list has no child; for the others the column name is matched
    // without regard to case.
    EXPECT_EQ(ds.get_child(QStringLiteral("id_cuenta")), nullptr);
    rt::DataStore* niveles = ds.get_child(QStringLiteral("NIVEL"));
    ASSERT_NE(niveles, nullptr);
    EXPECT_EQ(niveles->row_count(), 0);
    ds.set_trans_object(tr.get());
    ASSERT_EQ(ds.retrieve({"E1"}), 4);
    // The list has no company condition, so it holds the distinct levels of the whole table: 1, 2
    // and 3.
    EXPECT_EQ(niveles->row_count(), 3);
    EXPECT_EQ(ds.get_child(QStringLiteral("nombre"))->row_count(), 0); // it needs an argument

    rt::DataStore* por_empresa = ds.get_child(QStringLiteral("nombre"));
    // A child that needs an argument can be given its own transaction and retrieved by itself,
    // here finding the one account of E2.
    por_empresa->set_trans_object(tr.get());
    EXPECT_EQ(por_empresa->retrieve({"E2"}), 1);
    niveles->insert_row(0); // the list keeps what its window did to it
    ASSERT_EQ(ds.retrieve({"E1"}), 4);
    // Three levels plus the inserted row: a list that already has rows is not retrieved again.
    EXPECT_EQ(niveles->row_count(), 4);
}

// The SQL console's grid: a definition from whatever a SELECT answers.
TEST_F(DataStoreTest, ADefinitionFromTheColumnsOfASelect)
{
    QString error;
    auto def = rt::DwRetriever::syntax_from_sql(
        *tr, QStringLiteral("SELECT id_cuenta, saldo, fecha, nivel, COUNT(*) AS n FROM cuentas GROUP BY 1, 2, 3, 4"),
        &error);
    ASSERT_TRUE(def) << error.toStdString();
    rt::DataStore ds;
    ASSERT_EQ(ds.create(def), 1);
    // The answers come one per line in the order asked, and #2 means the second column. The types
    // follow the table: NUMERIC(18,2) gives decimal(2), DATE gives date and INTEGER gives long.
    EXPECT_EQ(ds.describe(QStringLiteral("datawindow.column.count #1.name #2.coltype #3.coltype #4.coltype #5.name")),
              QStringLiteral("5\nid_cuenta\ndecimal(2)\ndate\nlong\nn"));
    // Each column also gets a heading made from its name, with the underscore as a space and each
    // word capitalized.
    EXPECT_EQ(ds.describe(QStringLiteral("id_cuenta_t.text n_t.text saldo.band")), QStringLiteral("Id Cuenta\nN\ndetail"));
    ds.set_trans_object(tr.get());
    // Grouping by the key keeps all five accounts apart, and no company condition leaves any out.
    ASSERT_EQ(ds.retrieve(), 5);
    ds.set_sort(QStringLiteral("id_cuenta A"));
    ds.sort();
    // The key is text, so account 1 sorts first, with its -75 cents.
    EXPECT_EQ(ds.get_item_decimal(1, u"saldo")->to_string(), QStringLiteral("-0.75"));

    EXPECT_FALSE(rt::DwRetriever::syntax_from_sql(*tr, QStringLiteral("SELECT nada FROM cuentas"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("NADA"))) << error.toStdString();
    // DELETE is valid SQL but has no result columns, so it is refused with a message of its own.
    EXPECT_FALSE(rt::DwRetriever::syntax_from_sql(*tr, QStringLiteral("DELETE FROM cuentas"), &error));
    EXPECT_EQ(error, QStringLiteral("La sentencia no es una consulta: no devuelve filas"));
    EXPECT_EQ(stored("1101", "nombre").to_string(), QStringLiteral("Caja")); // prepared, never run
}

// Two DataStores over one set of rows: what one changes the other sees; each keeps its own
// definition and current row.
TEST(DataStore, ShareDataShowsOneSetOfRows)
{
    rt::DataStore primary, secondary, other;
    primary.set_dataobject(QStringLiteral("d_muestra_cuentas"));
    secondary.set_dataobject(QStringLiteral("d_muestra_cuentas"));
    primary.insert_row(0);
    primary.set_item(1, u"id_cuenta", "1101");
    ASSERT_EQ(primary.share_data(secondary), 1);
    EXPECT_EQ(secondary.get_item_string(1, u"id_cuenta"), QStringLiteral("1101"));
    secondary.set_item(1, u"nombre", "Caja");
    EXPECT_EQ(primary.get_item_string(1, u"nombre"), QStringLiteral("Caja"));
    // Only the rows are shared: a property changed in one store leaves the other's definition
    // alone.
    ASSERT_EQ(secondary.modify(QStringLiteral("t_nombre.text='Otra'")), QString());
    EXPECT_EQ(primary.describe(QStringLiteral("t_nombre.text")), QStringLiteral("Nombre"));

    rt::DwDefinition::register_source(QStringLiteral("d_prueba_otra"), R"j({"columns": [{"name": "a", "type": "date"}]})j");
    other.set_dataobject(QStringLiteral("d_prueba_otra"));
    EXPECT_EQ(primary.share_data(other), -1); // columns that do not match
    EXPECT_EQ(primary.share_data(primary), -1);

    // Only a store that shows another's rows can stop sharing; the owner gets -1.
    EXPECT_EQ(primary.share_data_off(), -1); // the data is its own
    ASSERT_EQ(secondary.share_data_off(), 1);
    // After leaving, the secondary has no rows of its own, and the primary keeps the shared one.
    EXPECT_EQ(secondary.row_count(), 0);
    EXPECT_EQ(primary.row_count(), 1);
}

namespace {

// Reads the accounts of a company itself, as a report's reader does; `ancho` columns a row.
class LectorDeCuentas : public rt::DwRowSource {
public:
    // Six matches the columns of d_muestra_cuentas; a test passes another width to have its rows
    // refused.
    explicit LectorDeCuentas(int ancho = 6) : ancho_(ancho) {}
    // Hands over each fetched row value by value and then closes it with out.row(). The loop ends
    // with the first code other than 0 from open or fetch, and that code is returned. If the
    // writer refuses a row, reading stops with 100, SQL's code for no more data, and the refusal
    // still makes retrieve fail.
    int write(rt::Transaction& tr, const rt::DwDefinition&, const rt::Args& arguments, rt::DwRowWriter& out) const override
    {
        // The descending order is the reverse of the definition's sort, so the test can tell that
        // the sort was applied afterwards.
        rt::Statement st(tr, QStringLiteral("SELECT id_cuenta, nombre, nivel, saldo, fecha, activa FROM cuentas "
                                            "WHERE idf_empresa = ? ORDER BY id_cuenta DESC"));
        int rc = st.open({arguments.value(0)});
        QList<rt::Value> row;
        while (rc == 0 && (rc = st.fetch(row)) == 0) {
            // With a width of 5 this drops activa, the last column.
            row.resize(ancho_);
            for (const rt::Value& v : std::as_const(row))
                out.value(v);
            if (!out.row())
                return 100;
        }
        return rc;
    }

private:
    int ancho_;
};

} // namespace

TEST_F(DataStoreTest, ARowSourceReadsInsteadOfTheSelectOnEitherPath)
{
    for (const bool apart : {false, true}) {
        SCOPED_TRACE(apart ? "on a thread of its own" : "on this thread");
        // Exists only in the second pass and lives to the end of it, so every retrieve of that
        // pass runs with it in force.
        std::optional<rt::DwRetriever::Waiting> waiting;
        if (apart)
            waiting.emplace([] { return true; });
        auto def = rt::DwDefinition::load(QStringLiteral("d_muestra_cuentas"));
        ASSERT_TRUE(def);
        def->select = QStringLiteral("SELECT nada FROM no_existe"); // never prepared
        def->row_source = std::make_shared<LectorDeCuentas>();
        RecordingStore ds;
        ds.create(def);
        ds.set_trans_object(tr.get());
        ASSERT_EQ(ds.retrieve({"E1"}), 4);
        EXPECT_EQ(ids(ds), (QStringList{"1", "11", "1101", "1102"})); // the definition's sort still holds
        EXPECT_EQ(ds.get_item_decimal(3, u"saldo")->to_string(), QStringLiteral("1500.00"));
        EXPECT_EQ(*ds.get_item_date(3, u"fecha"), QDate(2024, 1, 31));
        EXPECT_TRUE(ds.errors.isEmpty());

        // A row of the wrong width is refused, and no half of the result stays.
        def = def->clone();
        def->row_source = std::make_shared<LectorDeCuentas>(5);
        ds.create(def);
        ds.set_trans_object(tr.get());
        EXPECT_EQ(ds.retrieve({"E1"}), -1);
        EXPECT_EQ(ds.row_count(), 0);
        // The first retrieve left no errors, so this single entry belongs to the refused row.
        ASSERT_EQ(ds.errors.size(), 1);
        EXPECT_EQ(ds.errors[0][1].to_string(), QStringLiteral("Una fila no tiene las 6 columnas del objeto DataWindow"));

        // A SELECT given by Modify is read as it is: the reader gave the old one's rows.
        ASSERT_EQ(ds.modify(QStringLiteral("datawindow.table.select='SELECT id_cuenta, nombre, nivel, saldo, fecha, "
                                           "activa FROM cuentas WHERE idf_empresa = :empresa AND nivel = 1'")),
                  QString());
        // Only account 1 of E1 has nivel 1. Had the five-column reader still been in use, this
        // retrieve would have failed again.
        EXPECT_EQ(ds.retrieve({"E1"}), 1);
    }
}
