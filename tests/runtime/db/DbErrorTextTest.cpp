/*
 * Provokes database failures and checks the Spanish sentence that DbErrorText makes of them. A
 * failed statement leaves the engine's text and its error parts in the Transaction, and for_user()
 * turns those into a sentence with the help of names registered for tables, rules and columns. The
 * first two tests run against a real Firebird database; the last passes error codes directly, for
 * failures that are hard to bring about. Registered names live in DbErrorText and not in a
 * connection, so they stay for whatever runs later in the process.
 */
#include "db/DbErrorText.h"
#include "db/Transaction.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <ibase.h>

using rt::DbErrorText;
using rt::Transaction;

namespace {

// Tables as the application's: a company-owned catalogue with a rule, and a table that uses it.
void create_tables(Transaction& tr)
{
    // The schema is built around the sentences: `monedas` has its company in the key, which adds
    // "en esta empresa" to the duplicate message, while `usuarios` has none. The foreign key
    // covers currency and company together, and the two CHECK rules allow one to be registered and
    // the other not.
    for (const char* ddl :
         {"CREATE TABLE monedas (id_moneda VARCHAR(10) NOT NULL, idf_empresa VARCHAR(20) NOT NULL, "
          "descripcion VARCHAR(10) NOT NULL, tasa NUMERIC(9,2), "
          "CONSTRAINT pk_monedas PRIMARY KEY (id_moneda, idf_empresa), "
          "CONSTRAINT ck_monedas_textos CHECK (TRIM(descripcion) <> ''), CONSTRAINT ck_monedas_tasa CHECK (tasa >= 0))",
          "CREATE TABLE cuentas_bancarias (id_cuenta VARCHAR(10) NOT NULL PRIMARY KEY, idf_empresa VARCHAR(20) NOT NULL, "
          "idf_moneda VARCHAR(10), CONSTRAINT fk_cuentas_moneda FOREIGN KEY (idf_moneda, idf_empresa) "
          "REFERENCES monedas (id_moneda, idf_empresa))",
          "CREATE TABLE usuarios (usuario VARCHAR(10) NOT NULL PRIMARY KEY)",
          "CREATE EXCEPTION e_periodo_cerrado 'El período está cerrado.'"}) {
        // A failed ASSERT leaves only this function; the calling test goes on and fails at its
        // later checks.
        ASSERT_EQ(tr.execute_immediate(QString::fromUtf8(ddl)), 0) << tr.sql_err_text().toStdString();
    }
    // Firebird needs the new tables committed before rows can go into them. The second commit
    // below lets the cases roll back without losing GTQ and ana, and lets another connection see
    // them.
    ASSERT_EQ(tr.commit(), 0);
    ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO monedas (id_moneda, idf_empresa, descripcion) VALUES (?, ?, ?)"),
                         {"GTQ", "E1", "Quetzal"}),
              0);
    ASSERT_EQ(tr.execute(QStringLiteral("INSERT INTO usuarios (usuario) VALUES (?)"), {"ana"}), 0);
    ASSERT_EQ(tr.commit(), 0);
}

// A table gets a singular with its article, for "Ya existe una moneda", and a plural, for "lo usan
// cuentas bancarias". `usuarios` and ck_monedas_tasa are left out on purpose of the cases below,
// whose sentences fall back to the raw names in « ».
void register_names()
{
    DbErrorText::register_table(QStringLiteral("monedas"), QStringLiteral("una moneda"), QStringLiteral("monedas"));
    DbErrorText::register_table(QStringLiteral("cuentas_bancarias"), QStringLiteral("una cuenta bancaria"),
                                QStringLiteral("cuentas bancarias"));
    DbErrorText::register_rule(QStringLiteral("ck_monedas_textos"), QStringLiteral("la descripción no puede quedar en blanco"));
    DbErrorText::register_column(QStringLiteral("descripcion"), QStringLiteral("descripción"));
}

} // namespace

// Each kind of failure made to happen on a real database: the sentence the user reads, while
// sql_err_text keeps the engine's own words for the log and the SQL console.
TEST(DbErrorText, EachKindOfFailureIsSaidInSpanish)
{
    TestDatabase db;
    auto tr = db.connect();
    ASSERT_TRUE(tr);
    create_tables(*tr);
    register_names();

    // `sql` must fail when run with `args`; `expected` is the whole sentence, including the value
    // or column that DbErrorText has to pick out of the error.
    struct Case {
        const char* name;
        const char* sql;
        rt::Args args;
        const char* expected;
    };
    // Values are chosen to break one thing each. " " is empty once trimmed, so it breaks
    // ck_monedas_textos and not NOT NULL; "Quetzal de Guatemala" has 20 characters for a column of
    // 10. The search case stores nothing, yet its 13 characters are still too long for the
    // parameter compared with id_moneda. The last case has no sentence of its own and gets the
    // general one, which sends the reader to the log.
    const Case cases[] = {
        {"duplicate key of a company's catalogue",
         "INSERT INTO monedas (id_moneda, idf_empresa, descripcion) VALUES (?, ?, ?)", {"GTQ", "E1", "Otro"},
         "Ya existe una moneda con ese código en esta empresa: GTQ."},
        {"duplicate key of an unregistered table without company", "INSERT INTO usuarios (usuario) VALUES (?)", {"ana"},
         "Ya existe un registro en «usuarios» con ese código: ana."},
        {"reference to a missing row",
         "INSERT INTO cuentas_bancarias (id_cuenta, idf_empresa, idf_moneda) VALUES (?, ?, ?)", {"1", "E1", "USD"},
         "No se puede guardar una cuenta bancaria que se refiere a un dato que no existe: USD."},
        {"known rule", "UPDATE monedas SET descripcion = ? WHERE id_moneda = ?", {" ", "GTQ"},
         "No se puede guardar una moneda: la descripción no puede quedar en blanco."},
        {"unnamed rule", "UPDATE monedas SET tasa = ? WHERE id_moneda = ?", {-1, "GTQ"},
         "No se puede guardar una moneda: un dato no cumple la regla «ck_monedas_tasa» de la base de datos."},
        {"missing value", "INSERT INTO monedas (id_moneda, idf_empresa) VALUES (?, ?)", {"USD", "E1"},
         "Falta el dato «descripción» de una moneda."},
        {"text too long in an update", "UPDATE monedas SET descripcion = ? WHERE id_moneda = ?",
         {"Quetzal de Guatemala", "GTQ"}, "El texto de «descripción» es demasiado largo: máximo 10 caracteres."},
        {"text too long in an insert",
         "INSERT INTO monedas (id_moneda, idf_empresa, descripcion) VALUES (?, ?, ?)", {"USD", "E1", "Dólar de EE. UU."},
         "El texto de «descripción» es demasiado largo: máximo 10 caracteres."},
        {"search text longer than the column", "SELECT COUNT(*) FROM monedas WHERE id_moneda = ?", {"GTQ-QUETZALES"},
         "El texto de «id_moneda» es demasiado largo: máximo 10 caracteres."},
        {"number out of range", "UPDATE monedas SET tasa = tasa + ? WHERE id_moneda = ?",
         {*rt::Decimal::parse(QStringLiteral("99999999999999999")), "GTQ"},
         "Un número es demasiado grande para guardarlo en la base de datos."},
        {"exception of a trigger", "EXECUTE BLOCK AS BEGIN EXCEPTION e_periodo_cerrado; END", {},
         "El período está cerrado."},
        {"anything else", "SELECT no_existe FROM monedas", {},
         "La base de datos no aceptó la operación. El detalle quedó en el registro del programa."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The statements are plain ASCII, so Latin-1 is enough for them; the expected sentences
        // have accents and need UTF-8.
        EXPECT_EQ(tr->execute(QString::fromLatin1(c.sql), c.args), -1);
        EXPECT_EQ(DbErrorText::for_user(*tr), QString::fromUtf8(c.expected)) << tr->sql_err_text().toStdString();
        EXPECT_FALSE(tr->sql_err_text().isEmpty());
        EXPECT_NE(tr->sql_err_text(), DbErrorText::for_user(*tr)) << "the raw text stays the engine's";
        // Brings the data back to the committed rows, so that no case depends on the one before
        // it.
        ASSERT_EQ(tr->rollback(), 0);
    }

    // A row in use, deleted: the table that uses it is named.
    ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO cuentas_bancarias (id_cuenta, idf_empresa, idf_moneda) VALUES (?, ?, ?)"),
                          {"1", "E1", "GTQ"}),
              0);
    // The account inserted just above refers to GTQ. It is not committed, but the same transaction
    // sees it, and that is enough for the foreign key to stop the delete.
    EXPECT_EQ(tr->execute(QStringLiteral("DELETE FROM monedas WHERE id_moneda = ?"), {"GTQ"}), -1);
    EXPECT_EQ(DbErrorText::for_user(*tr), QStringLiteral("No se puede eliminar ni cambiar «GTQ»: lo usan cuentas bancarias."));

    // A statement that works must clear the error parts, or a later for_user() would describe a
    // failure already dealt with.
    EXPECT_EQ(tr->execute(QStringLiteral("DELETE FROM usuarios")), 0);
    EXPECT_TRUE(tr->sql_err_parts().isEmpty()) << "a success forgets the last failure";
}

TEST(DbErrorText, AnotherUsersLockAndALostConnection)
{
    TestDatabase db;
    auto a = db.connect();
    auto b = db.connect();
    ASSERT_TRUE(a && b);
    create_tables(*a);
    // b connects again after the change so that it works with the one-second wait. Both
    // connections run in this one thread: if b waited without limit for a's lock, a could never
    // reach its rollback and the test would hang.
    b->lock_timeout = 1;
    ASSERT_EQ(b->connect(), 0);

    // a keeps its update uncommitted, which holds the row while b tries to change it.
    ASSERT_EQ(a->execute(QStringLiteral("UPDATE monedas SET descripcion = ? WHERE id_moneda = ?"), {"Quetzales", "GTQ"}), 0);
    EXPECT_EQ(b->execute(QStringLiteral("UPDATE monedas SET descripcion = ? WHERE id_moneda = ?"), {"Q", "GTQ"}), -1);
    EXPECT_EQ(DbErrorText::for_user(*b),
              QStringLiteral("Otro usuario está modificando estos mismos datos; intente de nuevo en un momento."));
    ASSERT_EQ(a->rollback(), 0);

    std::int64_t id = 0;
    // b asks for its own connection number, because a needs it to pick the right row of
    // mon$attachments. Deleting that row makes Firebird close b's connection from the server side.
    ASSERT_EQ(b->select_into(QStringLiteral("SELECT CURRENT_CONNECTION FROM rdb$database"), {}, {id}), 0);
    ASSERT_EQ(a->execute(QStringLiteral("DELETE FROM mon$attachments WHERE mon$attachment_id = ?"), {id}), 0);
    ASSERT_EQ(a->commit(), 0);
    // b learns of the loss only when it next uses the connection, so an otherwise harmless
    // statement is what fails.
    EXPECT_EQ(b->execute(QStringLiteral("DELETE FROM usuarios")), -1);
    EXPECT_EQ(DbErrorText::for_user(*b), QStringLiteral("Se perdió la conexión con la base de datos: lo que no se había "
                                                        "guardado no quedó guardado. Intente de nuevo; si vuelve a fallar, "
                                                        "cierre el programa y vuelva a entrar."));
}

// What the engine says only under load, and the runtime's own refusals, by their codes.
TEST(DbErrorText, CodesThatAreHardToProvokeAndTheRuntimesOwnWords)
{
    using Part = Transaction::ErrorPart;
    // `parts` stands for what the engine reported, each with a code, its texts and its numbers;
    // `raw` is the plain message, used when there are no parts.
    struct Case {
        const char* name;
        QList<Part> parts;
        QString raw;
        const char* expected;
    };
    // isc_deadlock comes first both in a real deadlock and in an update conflict, so the first
    // code alone cannot decide: the isc_update_conflict behind it changes the sentence. In the
    // truncation case the numbers are 20 and 31, and the sentence takes the first as the limit;
    // with no column known it says "Un texto". Without parts the runtime's own message is shown as
    // it is, except "No conectado", which becomes a full sentence.
    const Case cases[] = {
        {"deadlock", {Part{isc_deadlock, {}, {}}}, {},
         "Otro usuario trabajaba con estos mismos datos y la base de datos detuvo esta operación; intente de nuevo en "
         "un momento."},
        {"update conflict", {Part{isc_deadlock, {}, {}}, Part{isc_update_conflict, {}, {}}}, {},
         "Otro usuario está modificando estos mismos datos; intente de nuevo en un momento."},
        {"lock time-out", {Part{isc_lock_timeout, {}, {}}}, {},
         "Otro usuario está modificando estos mismos datos; intente de nuevo en un momento."},
        {"network error", {Part{isc_network_error, {QStringLiteral("servidor")}, {}}, Part{isc_net_read_err, {}, {}}}, {},
         "Se perdió la conexión con la base de datos: lo que no se había guardado no quedó guardado. Intente de nuevo; "
         "si vuelve a fallar, cierre el programa y vuelva a entrar."},
        {"truncation of an expression", {Part{isc_arith_except, {}, {}}, Part{isc_string_truncation, {}, {}},
                                         Part{isc_trunc_limits, {}, {20, 31}}},
         {}, "Un texto es demasiado largo: máximo 20 caracteres."},
        {"the runtime's refusal", {}, QStringLiteral("La conexión a la base de datos está ocupada leyendo un reporte"),
         "La conexión a la base de datos está ocupada leyendo un reporte"},
        {"not connected", {}, QStringLiteral("No conectado"), "No hay conexión con la base de datos."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This form of for_user() needs no Transaction, so these cases run without a database.
        EXPECT_EQ(DbErrorText::for_user(c.parts, {}, c.raw), QString::fromUtf8(c.expected));
    }
}
