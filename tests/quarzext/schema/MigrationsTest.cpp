/*
 * Checks that the numbered SQL migrations can be read, split into statements and applied, both to
 * an empty database and to one already holding books. The first tests work on scripts, folders and
 * schemas alone. The data tests share one sequence: bring a database to the version before a
 * migration, generate books there, rewrite some rows into the state to be repaired, commit, apply
 * the migrations and read the rows back. That order matters, because the old state has to be
 * written while the old schema still stands. A target version of -1 means up to the last
 * migration.
 */
#include "db/SchemaMigrator.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "schema/GeneradorDeLibros.h"
#include "schema/f_revisar_base_de_datos.h"
#include "support/TestDatabase.h"
#include "support/consultas.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <algorithm>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

using rt::SchemaMigrator;
using rt::Transaction;

namespace {

// Reads the migration folder anew at each call. A folder error is recorded as a test failure but
// does not stop the caller, which then goes on with whatever list came back.
QList<SchemaMigrator::Migration> program_migrations()
{
    QString error;
    const auto list = SchemaMigrator::from_folder(qz::carpeta_de_migraciones(), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return list;
}

// A database at the version before migration `nombre`, holding generated books of `lineas`
// lines; null when it could not be made (the failure is reported).
std::unique_ptr<rt::Transaction> libros_antes_de(TestDatabase& db, const char* nombre, int lineas, qz::GeneradorDeLibros::Resultado* r)
{
    const auto list = program_migrations();
    // The migration is found by name, so the tests that use this helper need no change if its
    // number moves.
    const auto migracion = std::find_if(list.begin(), list.end(), [&](const SchemaMigrator::Migration& m) {
        return m.name == QLatin1String(nombre);
    });
    // EXPECT_NE reports an unknown name but lets the function run on, so the condition below tests
    // for the end of the list again before it dereferences the iterator.
    EXPECT_NE(migracion, list.end()) << nombre;
    auto tr = db.connect();
    QString error;
    // The order of the three tests matters: the iterator and the connection are both checked
    // before either is used. The target is one less than the version found, so a migration
    // numbered 30 would leave the database at 29, with that migration still to run.
    if (migracion == list.end() || !tr || !qz::aplicar_migraciones(*tr, migracion->version - 1, &error)) {
        ADD_FAILURE() << error.toStdString();
        return nullptr;
    }
    qz::GeneradorDeLibros::Opciones o;
    o.lineas = lineas;
    // The books are generated on the old schema, so their rows are there for the migration to
    // convert. The caller gets the generator's result through r and takes the company's key from
    // it.
    if (!qz::GeneradorDeLibros::generar(*tr, o, &error, r)) {
        ADD_FAILURE() << error.toStdString();
        return nullptr;
    }
    return tr;
}

// Every table and view of the schema with its fields, as the SQL console sees them.
QStringList schema_of(Transaction& tr)
{
    // Ordering by table and field position makes the list repeatable, so two databases can be
    // compared with a plain equality of lists.
    rt::Statement s(tr, QStringLiteral("SELECT table_name, field_name, field_type, field_position FROM v_tablas "
                                       "ORDER BY table_name, field_position"));
    EXPECT_EQ(s.open(), 0) << tr.sql_err_text().toStdString();
    QStringList out;
    QList<rt::Value> row;
    // Each row becomes one text of table, field, type and position, such as "EMPRESAS.ID_EMPRESA
    // VARCHAR(40) 1". A change in any of the four therefore shows up as a difference between two
    // lists.
    while (s.fetch(row) == 0)
        out << QStringLiteral("%1.%2 %3 %4").arg(row[0].to_string(), row[1].to_string(), row[2].to_string(), row[3].to_string());
    return out;
}

} // namespace

TEST(Migrations, AreNumberedWithoutGapsAndSplitCleanly)
{
    // The numbering itself is checked while the folder is read: from_folder reports a gap as an
    // error, which program_migrations turns into a failure. The loop below only has to check that
    // each script splits and yields at least one statement.
    const auto list = program_migrations();
    ASSERT_GE(list.size(), 2);
    for (const auto& m : list) {
        QString error;
        const QStringList statements = SchemaMigrator::split_script(m.sql, &error);
        EXPECT_TRUE(error.isEmpty()) << m.name.toStdString() << ": " << error.toStdString();
        EXPECT_FALSE(statements.isEmpty()) << m.name.toStdString();
    }
}

TEST(Migrations, ScriptsSplitAsIsqlReadsThem)
{
    QString error;
    // Semicolons inside comments, quoted text and the procedure body must not end a statement. SET
    // TERM makes ^ the terminator, so the procedure keeps its inner semicolons, and the second SET
    // TERM, itself ended by ^, brings the semicolon back. Neither SET TERM line nor either comment
    // appears in the result, which leaves four statements out of the script.
    const QStringList s = SchemaMigrator::split_script(QStringLiteral(
        "-- a comment; with a semicolon\n"
        "CREATE TABLE a (x VARCHAR(10) DEFAULT ';' NOT NULL); /* block; comment */\n"
        "INSERT INTO a VALUES ('it''s; fine');\n"
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE p AS BEGIN INSERT INTO a VALUES ('x'); END^\n"
        "SET TERM ; ^\n"
        "CREATE VIEW v AS SELECT \"x\" FROM a;"),
                                                       &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s[0], QStringLiteral("CREATE TABLE a (x VARCHAR(10) DEFAULT ';' NOT NULL)"));
    EXPECT_EQ(s[1], QStringLiteral("INSERT INTO a VALUES ('it''s; fine')"));
    EXPECT_EQ(s[2], QStringLiteral("CREATE PROCEDURE p AS BEGIN INSERT INTO a VALUES ('x'); END"));
    EXPECT_EQ(s[3], QStringLiteral("CREATE VIEW v AS SELECT \"x\" FROM a"));

    // A script that would end the transaction, change how DDL is committed or leave a quote open
    // is refused as a whole: the valid CREATE TABLE before COMMIT is not returned either. The
    // lower-case rollback shows that the check ignores case.
    for (const char* refused : {"CREATE TABLE a (x INTEGER); COMMIT;", "rollback;", "SET AUTODDL OFF;", "INSERT INTO a VALUES ('open"}) {
        // Cleared each time, so that the message of one refused script cannot pass for the message
        // of the next.
        error.clear();
        EXPECT_TRUE(SchemaMigrator::split_script(QString::fromLatin1(refused), &error).isEmpty()) << refused;
        EXPECT_FALSE(error.isEmpty()) << refused;
    }
}

TEST(Migrations, BuildTheSchemaFromAnEmptyDatabase)
{
    TestDatabase db;
    auto tr = db.connect();
    ASSERT_TRUE(tr);
    // A database with no migrations applied counts as version 0, which is why the first migration
    // is number 1.
    EXPECT_EQ(SchemaMigrator::current_version(*tr), 0);
    QString error;
    ASSERT_TRUE(qz::aplicar_migraciones(*tr, -1, &error)) << error.toStdString();
    // The version equals the number of migrations because they run from 1 upwards without gaps.
    // The same equality lets the next test use the size of the list as the last version.
    EXPECT_EQ(SchemaMigrator::current_version(*tr), program_migrations().size());
    const QStringList schema = schema_of(*tr);
    // Names as the database keeps them, upper case.
    for (const char* field : {"EMPRESAS.ID_EMPRESA VARCHAR(40) 1", "PERIODOS_ANUALES.ANO_FISCAL_LEGAL VARCHAR(4) 4",
                              "PERIODOS_MENSUALES.PERIODO_ABIERTO CHAR(1) 9", "DETALLES_DE_DOCUMENTOS.DEBE NUMERIC(18,2) 7",
                              "DOCUMENTOS_CONTABLES.SECUENCIA_MES_FISCAL INTEGER 4", "V_TABLAS.FIELD_POSITION BIGINT 4"})
        EXPECT_TRUE(schema.contains(QString::fromLatin1(field))) << field;
    // Applying again changes nothing.
    ASSERT_TRUE(qz::aplicar_migraciones(*tr, -1, &error)) << error.toStdString();
    EXPECT_EQ(schema_of(*tr), schema);
}

TEST(Migrations, BringEveryEarlierVersionToTheSameSchema)
{
    QStringList fresh;
    {
        // The reference schema is built in a scope of its own, so this database and its
        // transaction are gone before the second database is created. Only the list of fields is
        // carried over.
        TestDatabase db;
        auto tr = db.connect();
        ASSERT_TRUE(qz::aplicar_migraciones(*tr));
        fresh = schema_of(*tr);
    }
    // One database taken up a version at a time, each step by a program started anew: every
    // version is a starting point, in time linear in the number of migrations.
    const qsizetype n = program_migrations().size();
    TestDatabase db;
    for (int to = 1; to <= n; ++to) {
        // A new connection for each step means the version reached by the step before has to be
        // found in the database itself, not in anything held by an earlier transaction.
        auto tr = db.connect();
        ASSERT_NE(tr, nullptr);
        QString error;
        // The last step asks for -1 instead of n, so the open-ended target is also tried from a
        // database one version behind. With 30 migrations, the targets would be 1 to 29 and then
        // -1, and the check below must read 30 after it.
        ASSERT_TRUE(qz::aplicar_migraciones(*tr, to == n ? -1 : to, &error)) << to << ": " << error.toStdString();
        ASSERT_EQ(SchemaMigrator::current_version(*tr), to);
    }
    auto tr = db.connect();
    EXPECT_EQ(schema_of(*tr), fresh);
}

TEST(Migrations, AFailedMigrationLeavesTheDatabaseAtThePreviousVersion)
{
    TestDatabase db;
    auto tr = db.connect();
    // Each entry is a version, a name and a script. The third script has two statements that
    // succeed before one that fails, since the table uno already exists from the first. This puts
    // the failure midway, with changes of the same migration already made.
    const QList<SchemaMigrator::Migration> list = {
        {1, QStringLiteral("uno"), QStringLiteral("CREATE TABLE uno (x INTEGER);")},
        {2, QStringLiteral("datos"), QStringLiteral("INSERT INTO uno VALUES (1);")},
        {3, QStringLiteral("mala"), QStringLiteral("CREATE TABLE tres (x INTEGER); ALTER TABLE uno ADD y INTEGER; "
                                                   "CREATE TABLE uno (z INTEGER);")},
        {4, QStringLiteral("cuatro"), QStringLiteral("CREATE TABLE cuatro (x INTEGER);")},
    };
    QString error;
    EXPECT_FALSE(SchemaMigrator::apply(*tr, list, -1, &error));
    // The error names the migration as its version padded to four digits, an underscore and its
    // name.
    EXPECT_TRUE(error.contains(QStringLiteral("0003_mala"))) << error.toStdString();
    // Versions 1 and 2 stand although apply failed as a whole: a failure undoes its own migration,
    // not those completed before it in the same call.
    EXPECT_EQ(SchemaMigrator::current_version(*tr), 2);
    std::int64_t n = -1;
    // TRES was created by the failing migration before its bad statement and must have been
    // undone; CUATRO belongs to the migration after it and must never have been reached. The names
    // are in upper case because Firebird stores unquoted names that way.
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT COUNT(*) FROM rdb$relations WHERE rdb$relation_name IN ('TRES', 'CUATRO')"), {}, {n}), 0);
    EXPECT_EQ(n, 0);
    // Only x may remain in UNO. A count of 2 would mean that the ALTER TABLE which ran just before
    // the failing statement had survived it.
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT COUNT(*) FROM rdb$relation_fields WHERE rdb$relation_name = 'UNO'"), {}, {n}), 0);
    EXPECT_EQ(n, 1) << "the column of the failed migration is gone";
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT COUNT(*) FROM uno"), {}, {n}), 0);
    EXPECT_EQ(n, 1) << "the data of version 2 stays";
}

TEST(Migrations, AFolderWithAGapIsRefused)
{
    QTemporaryDir dir;
    // Both scripts hold a valid statement, so the missing number 2 is the only thing the reader
    // can object to.
    for (const char* name : {"0001_a.sql", "0003_c.sql"}) {
        // The file object lives for one turn of the loop, and its destructor flushes and closes
        // the file. The text is therefore on disk before the folder is read.
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CREATE TABLE x (y INTEGER);");
    }
    QString error;
    EXPECT_TRUE(SchemaMigrator::from_folder(dir.path(), &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("sin huecos"))) << error.toStdString();
}

// Numbers given twice in a period before they became unique: the oldest document keeps its
// number, the others take the period's next ones, and from then on the database refuses a
// repeated number and a counter below a number in use.
TEST(Migrations, RepeatedNumbersInAPeriodAreRepairedBeforeTheyBecomeUnique)
{
    TestDatabase db;
    auto tr = db.connect();
    ASSERT_TRUE(tr);
    QString error;
    // The versions are written here as numbers: 23 is the last one that still accepts repeated
    // numbers and 24 is the one that repairs them. If the migrations were renumbered, both this
    // line and the later call with 24 would have to follow.
    ASSERT_TRUE(qz::aplicar_migraciones(*tr, 23, &error)) << error.toStdString();
    qz::GeneradorDeLibros::Opciones o;
    o.lineas = 300;
    ASSERT_TRUE(qz::GeneradorDeLibros::generar(*tr, o, &error)) << error.toStdString();
    QString periodo;
    // At least three documents are needed in one period: one that keeps its number and two that
    // must move, so that the order among those moved is tested too.
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT FIRST 1 idf_periodo_mensual FROM documentos_contables GROUP BY 1 HAVING COUNT(*) >= 3"),
                              {}, {periodo}),
              0);
    QStringList ids;
    // The three with the lowest numbers are taken in order, so ids[0] holds the smallest number,
    // and that is the one all three are given below.
    rt::Statement s(*tr, QStringLiteral("SELECT FIRST 3 id_documento_contable FROM documentos_contables WHERE idf_periodo_mensual = ? "
                                        "ORDER BY secuencia_mes_fiscal"));
    ASSERT_EQ(s.open({periodo}), 0);
    QString id;
    while (s.fetch({id}) == 0)
        ids << id;
    s.close();
    ASSERT_EQ(ids.size(), 3);
    // The three take the first one's number; registered one day after the other.
    std::int32_t numero = 0;
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT secuencia_mes_fiscal FROM documentos_contables WHERE id_documento_contable = ?"),
                              {ids[0]}, {numero}),
              0);
    // The registration dates are 1, 2 and 3 January 2000 in the order of ids. They alone tell the
    // three apart once the numbers are equal, so they decide which document is the oldest.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(tr->execute(QStringLiteral("UPDATE documentos_contables SET secuencia_mes_fiscal = ?, fecha_registro = ? "
                                             "WHERE id_documento_contable = ?"),
                              {numero, QDateTime(QDate(2000, 1, 1 + i), QTime(12, 0)), ids[i]}),
                  0);
    // The counter is put below the numbers in use, so the migration cannot get the next numbers
    // right by trusting it and has to look at the documents.
    ASSERT_EQ(tr->execute(QStringLiteral("UPDATE periodos_mensuales SET sq_doctos_en_periodo = 0 WHERE id_periodo_mensual = ?"), {periodo}), 0);
    // The highest number is read after the repetition is set up, because with exactly three
    // documents it changes: numbers 1, 2, 3 become 1, 1, 1 and the highest falls from 3 to 1. The
    // repair then has to give 1, 2, 3.
    std::int32_t mayor = 0;
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT MAX(secuencia_mes_fiscal) FROM documentos_contables WHERE idf_periodo_mensual = ?"),
                              {periodo}, {mayor}),
              0);
    ASSERT_EQ(tr->commit(), 0);

    ASSERT_TRUE(qz::aplicar_migraciones(*tr, 24, &error)) << error.toStdString();
    // Within this test the lambda hides the numero_de that other tests call with an SQL text; this
    // one takes a document's key and returns its number in the period.
    const auto numero_de = [&](const QString& doc) {
        std::int32_t n = 0;
        EXPECT_EQ(tr->select_into(QStringLiteral("SELECT secuencia_mes_fiscal FROM documentos_contables WHERE id_documento_contable = ?"),
                                  {doc}, {n}),
                  0);
        return n;
    };
    EXPECT_EQ(numero_de(ids[0]), numero) << "the oldest keeps its number";
    EXPECT_EQ(numero_de(ids[1]), mayor + 1);
    EXPECT_EQ(numero_de(ids[2]), mayor + 2);
    std::int32_t contador = 0;
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT sq_doctos_en_periodo FROM periodos_mensuales WHERE id_periodo_mensual = ?"),
                              {periodo}, {contador}),
              0);
    // The counter ends at the last number handed out. If the highest was 10, the moved documents
    // get 11 and 12 and the counter must read 12.
    EXPECT_EQ(contador, mayor + 2);

    // Gives the second document the first one's number again. The statement must fail, and -803 is
    // Firebird's code for a duplicate value in a unique key, so a failure for another reason does
    // not pass.
    EXPECT_EQ(tr->execute(QStringLiteral("UPDATE documentos_contables SET secuencia_mes_fiscal = ? WHERE id_documento_contable = ?"),
                          {numero, ids[1]}),
              -1);
    EXPECT_EQ(tr->sql_db_code(), -803) << tr->sql_err_text().toStdString();
    // One below the highest number in use is the closest value that must be refused. With 12 as
    // the highest, 11 fails and the message names 12, while the next statement sets 15 and is
    // accepted.
    EXPECT_EQ(tr->execute(QStringLiteral("UPDATE periodos_mensuales SET sq_doctos_en_periodo = ? WHERE id_periodo_mensual = ?"),
                          {mayor + 1, periodo}),
              -1);
    EXPECT_TRUE(tr->sql_err_text().contains(QStringLiteral("no puede ser menor que %1, el número más alto").arg(mayor + 2)))
        << tr->sql_err_text().toStdString();
    EXPECT_EQ(tr->execute(QStringLiteral("UPDATE periodos_mensuales SET sq_doctos_en_periodo = ? WHERE id_periodo_mensual = ?"),
                          {mayor + 5, periodo}),
              0)
        << "above the highest number it may go";
    tr->rollback();
}

// Books kept before every document of a VAT book took its VAT from its lines: those stored
// with a VAT of zero while their lines carry one take their lines' (the event log says how many
// of each company), the others keep theirs; a reversed document names its reversal; the demo's
// two texts stored encoded twice are set right.
TEST(Migrations, DocumentsStoredWithoutTheirVatTakeTheirLinesVatAndTheDemoTextsAreMended)
{
    TestDatabase db;
    qz::GeneradorDeLibros::Resultado r;
    auto tr = libros_antes_de(db, "iva_de_las_lineas_y_reversiones", 300, &r);
    ASSERT_TRUE(tr);
    QString error;
    // Holds each document's VAT before it is overwritten. QMap keeps its keys sorted, so firstKey
    // and lastKey always name the same two documents, and the rest of the test gives them their
    // roles by that.
    QMap<QString, rt::Decimal> con_iva;
    rt::Statement s(*tr, QStringLiteral("SELECT FIRST 3 d.id_documento_contable, d.iva FROM documentos_contables d JOIN tipos_de_documento t "
                                        "ON t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE t.libro IN ('C', 'V') AND d.iva > 0 "
                                        "ORDER BY t.libro, d.id_documento_contable"));
    ASSERT_EQ(s.open({}), 0);
    QList<rt::Value> fila;
    while (s.fetch(fila) == 0)
        con_iva.insert(fila[0].to_string(), *fila[1].to_decimal());
    s.close();
    ASSERT_EQ(con_iva.size(), 3);
    // Two documents are set to zero and the last one to 1. The zeros must be filled from the
    // lines; the 1 must stay, although it is not what was generated, because only a stored zero
    // counts as missing.
    for (const QString& d : con_iva.keys())
        ASSERT_EQ(tr->execute(QStringLiteral("UPDATE documentos_contables SET iva = ? WHERE id_documento_contable = ?"),
                              {d == con_iva.lastKey() ? rt::Decimal(1) : rt::Decimal(0), d}),
                  0);
    // The name is what results when the two UTF-8 bytes of an accented letter are read as two
    // Latin-1 characters and stored again: ó is the bytes C3 B3, which read that way are Ã and ³.
    ASSERT_EQ(tr->execute(QStringLiteral("UPDATE cuentas_bancarias SET nombre = 'Cuenta de depÃ³sitos en dÃ³lares' WHERE idf_empresa = ? "
                                         "AND idf_moneda = 'USD'"),
                          {r.id_empresa}),
              0);
    ASSERT_EQ(tr->execute(QStringLiteral("UPDATE documentos_contables SET form_iva_descr = 'DeclaraciÃ³n mensual del IVA' "
                                         "WHERE id_documento_contable = ?"),
                          {con_iva.firstKey()}),
              0);
    // The last document is made the reversal of the first, with the link written only from the
    // reversal to its original. The migration has to fill in the opposite link, idf_reversion, on
    // the original.
    const QString revertido = con_iva.firstKey();
    const QString reversion = con_iva.lastKey();
    ASSERT_EQ(tr->execute(QStringLiteral("UPDATE documentos_contables SET idf_documento_revertido = ? WHERE id_documento_contable = ?"),
                          {revertido, reversion}),
              0);
    ASSERT_EQ(tr->commit(), 0);

    ASSERT_TRUE(qz::aplicar_migraciones(*tr, -1, &error)) << error.toStdString();
    EXPECT_EQ(numero_de(*tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE id_documento_contable = ? AND idf_reversion = ?"),
                        {revertido, reversion}),
              1);
    // The count over the whole table shows that no other document was given a reversal.
    EXPECT_EQ(numero_de(*tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_reversion IS NOT NULL")), 1);
    for (const auto& [d, iva] : con_iva.asKeyValueRange()) {
        rt::Decimal ahora;
        ASSERT_EQ(tr->select_into(QStringLiteral("SELECT iva FROM documentos_contables WHERE id_documento_contable = ?"), {d}, {ahora}), 0);
        EXPECT_EQ(ahora, d == con_iva.lastKey() ? rt::Decimal(1) : iva) << d.toStdString();
    }
    QString dato;
    // The logged count must be 2, the documents that were at zero. The third, stored with a VAT of
    // 1, is not counted because it was not changed.
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT dato FROM bitacora_de_eventos WHERE tipo = 'IVA de las líneas'"), {}, {dato}), 0);
    EXPECT_TRUE(dato.startsWith(QStringLiteral("2 documentos de "))) << dato.toStdString();
    EXPECT_EQ(numero_de(*tr, QStringLiteral("SELECT COUNT(*) FROM cuentas_bancarias WHERE nombre = 'Cuenta de depósitos en dólares'")), 1);
    EXPECT_EQ(numero_de(*tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE form_iva_descr = 'Declaración mensual del IVA' "
                                            "AND id_documento_contable = ?"),
                        {con_iva.firstKey()}),
              1);
    tr->rollback();
}

// A reversal written while a reversal kept its original's applications for good, and without
// the original's bank account: the migration leaves the application in place, counting up to
// the day before the reversal and no more from its date on, and gives the reversal the bank
// account.
TEST(Migrations, AnOldReversalEndsTheApplicationsItKeptFromItsDate)
{
    TestDatabase db;
    qz::GeneradorDeLibros::Resultado r;
    auto tr = libros_antes_de(db, "aplicaciones_hasta_la_reversion", 300, &r);
    ASSERT_TRUE(tr);
    QString pago, cargo, lado;
    QDate fecha;
    // Picks an active payment and the charge it was applied to. The charge must have no other
    // application, so its open balance is simply its value less that one. The day is at most 25 so
    // that three days later is still in the same month, even in February: 25 + 3 = 28. The
    // ordering makes the choice repeatable.
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT FIRST 1 a.idf_documento_contable, a.idf_documento_aplicado, p.fecha, t.lado_cxx "
                                             "FROM aplicaciones_de_documentos a "
                                             "JOIN documentos_contables p ON p.id_documento_contable = a.idf_documento_contable "
                                             "JOIN tipos_de_documento t ON t.id_tipo_de_documento = p.idf_tipo_de_documento "
                                             "WHERE p.estado_del_documento = 'A' AND t.efecto_cxx = 'B' AND EXTRACT(DAY FROM p.fecha) <= 25 "
                                             "AND (SELECT COUNT(*) FROM aplicaciones_de_documentos b WHERE b.idf_documento_aplicado = "
                                             "a.idf_documento_aplicado) = 1 ORDER BY p.fecha DESC, a.idf_documento_contable"),
                              {}, {pago, cargo, fecha, lado}),
              0)
        << tr->sql_err_text().toStdString();
    // Three days on leaves the day before the reversal still after the payment. For a payment of
    // the 10th the reversal is of the 13th, and the balance of the 12th must still count the
    // application.
    const QDate el_dia = fecha.addDays(3);
    QString banco;
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT FIRST 1 id_cuentabancaria FROM cuentas_bancarias WHERE idf_empresa = ?"), {r.id_empresa},
                              {banco}),
              0);
    // The payment gets a bank account and the reversal inserted next is given none, so an account
    // found on the reversal later can only have come through the migration.
    ASSERT_EQ(tr->execute(QStringLiteral("UPDATE documentos_contables SET idf_cuentabancaria = ? WHERE id_documento_contable = ?"),
                          {banco, pago}),
              0);
    // Builds the reversal from the payment's own row, with its own key, date and number. The
    // number 999999 keeps it clear of those generated in the period, and idf_documento_revertido
    // is what marks it as the payment's reversal.
    ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, "
                                         "secuencia_mes_fiscal, idf_tipo_de_documento, fecha, numero, nit, valor, idf_documento_revertido) "
                                         "SELECT 'REV-1', idf_empresa, idf_periodo_mensual, 999999, idf_tipo_de_documento, ?, "
                                         "'R-' || numero, nit, valor, id_documento_contable FROM documentos_contables "
                                         "WHERE id_documento_contable = ?"),
                          {el_dia, pago}),
              0)
        << tr->sql_err_text().toStdString();
    ASSERT_EQ(tr->commit(), 0);

    QString error;
    ASSERT_TRUE(qz::aplicar_migraciones(*tr, -1, &error)) << error.toStdString();
    EXPECT_EQ(numero_de(*tr, QStringLiteral("SELECT COUNT(*) FROM aplicaciones_de_documentos WHERE idf_documento_contable = ?"), {pago}),
              1)
        << "kept";
    EXPECT_EQ(numero_de(*tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE id_documento_contable = 'REV-1' "
                                            "AND idf_cuentabancaria = ?"),
                        {banco}),
              1);
    // Open balance of the charge at a given date, as the procedure reports it. When the charge has
    // no row in the result the sum is null, and COALESCE turns that into zero, so a fully paid
    // charge reads as 0.
    const auto abierto = [&](const QDate& al) {
        rt::Decimal saldo;
        EXPECT_EQ(tr->select_into(QStringLiteral("SELECT COALESCE(SUM(saldo), 0) FROM pr_saldos_cxx(?, ?, ?) WHERE id_documento_base = ?"),
                                  {r.id_empresa, lado, al, cargo}, {saldo}),
                  0)
            << tr->sql_err_text().toStdString();
        return saldo;
    };
    rt::Decimal valor, aplicado;
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT d.valor, a.valor_base FROM documentos_contables d JOIN aplicaciones_de_documentos a "
                                             "ON a.idf_documento_aplicado = d.id_documento_contable WHERE d.id_documento_contable = ?"),
                              {cargo}, {valor, aplicado}),
              0);
    // For a charge of 1000 with 400 applied, this expects 600 the day before the reversal, then
    // 1000 on its date and still 1000 thirty days later.
    EXPECT_EQ(abierto(el_dia.addDays(-1)), valor - aplicado) << "as paid the day before the reversal";
    EXPECT_EQ(abierto(el_dia), valor) << "open again from its date";
    EXPECT_EQ(abierto(el_dia.addDays(30)), valor);
    tr->rollback();
}

// Books kept while VAT accounts were known by their names, with the VAT account renamed
// "Crédito fiscal" (no VAT by the name rule) and the inventory "IVA no acreditable (gasto)" (VAT
// by it), each document saved again: the accounts take their marks from the improved rule, every
// document's VAT is its lines' again (in dollars as before; the books print a dollar document's
// VAT as its lines hold it in quetzales), and each document whose VAT in the books changed has
// one event naming its key, its period and the VAT before and after.
TEST(Migrations, AccountsTakeTheirVatMarkOnceAndEachDocumentWhoseVatChangesIsLogged)
{
    TestDatabase db;
    qz::GeneradorDeLibros::Resultado r;
    auto tr = libros_antes_de(db, "cuentas_de_iva_de_la_empresa", 300, &r);
    ASSERT_TRUE(tr);
    // Each document of a VAT book: its VAT, and the VAT the books print for it.
    const auto ivas = [&] {
        // Maps each document's key to two texts, the VAT stored in the document and the VAT in the
        // books without its sign. Since the sign is dropped here, the check of the event text
        // further down has to accept either sign.
        QMap<QString, std::pair<QString, QString>> m;
        rt::Statement s(*tr, QStringLiteral("SELECT v.id_documento_contable, d.iva, ABS(v.iva) FROM v_iva_de_documentos v "
                                            "JOIN documentos_contables d ON d.id_documento_contable = v.id_documento_contable "
                                            "WHERE v.idf_empresa = ? AND v.libro IN ('C', 'V') AND v.anulado = 'N'"));
        EXPECT_EQ(s.open({r.id_empresa}), 0) << tr->sql_err_text().toStdString();
        QList<rt::Value> f;
        while (s.fetch(f) == 0)
            m.insert(f[0].to_string(), {f[1].to_string(), f[2].to_string()});
        return m;
    };
    // Three purchases in dollars, their VAT in dollars as the lines gave it.
    ASSERT_EQ(tr->execute(QStringLiteral("UPDATE documentos_contables d SET idf_moneda = 'USD', tasa_de_cambio = 7.7531, "
                                         "iva = ROUND(iva / 7.7531, 2), valor = ROUND(valor / 7.7531, 2), bienes = ROUND(bienes / 7.7531, 2), "
                                         "servicios = ROUND(servicios / 7.7531, 2) WHERE d.id_documento_contable IN (SELECT FIRST 3 x.id_documento_contable "
                                         "FROM documentos_contables x JOIN tipos_de_documento t ON t.id_tipo_de_documento = x.idf_tipo_de_documento "
                                         "WHERE x.idf_empresa = ? AND t.libro = 'C' AND x.iva > 100 AND x.estado_del_documento = 'A' "
                                         "AND x.idf_reversion IS NULL AND x.idf_documento_revertido IS NULL ORDER BY x.id_documento_contable)"),
                          {r.id_empresa}),
              0)
        << tr->sql_err_text().toStdString();
    // Makes sure three purchases really matched, since an update that finds fewer rows also
    // succeeds. Their lines stay in quetzales: a VAT of 775.31 is now stored as 100.00 dollars,
    // while the lines still add up to 775.31.
    ASSERT_EQ(tr->sql_n_rows(), 3);
    // Taken after the change to dollars and before the renames, so it is the state the stored VAT
    // has to return to.
    const auto correctos = ivas();
    // Every active document saved again, as the document writer saves one.
    const auto guardar_todos = [&] {
        // Calls the procedure once for each active document of the company, inside the database.
        // The procedure runs as the schema defines it at that moment: by account names before the
        // migration, by the accounts' marks after it.
        return tr->execute(QStringLiteral("EXECUTE BLOCK (e VARCHAR(40) = ?) AS DECLARE d VARCHAR(40); BEGIN "
                                          "FOR SELECT id_documento_contable FROM documentos_contables WHERE idf_empresa = :e "
                                          "AND estado_del_documento = 'A' INTO :d DO EXECUTE PROCEDURE pr_poner_iva_de_lineas (:d); END"),
                           {r.id_empresa});
    };
    ASSERT_EQ(tr->execute(QStringLiteral("UPDATE cuentas_contables SET nombre = IIF(cuenta = '1.1.04.01.001', 'Crédito fiscal', "
                                         "'IVA no acreditable (gasto)') WHERE idf_empresa = ? AND cuenta IN ('1.1.04.01.001', '1.1.03.01.001')"),
                          {r.id_empresa}),
              0);
    // The renames alone do not touch any document. Saving them all again is what carries the wrong
    // choice of VAT accounts into their stored VAT.
    ASSERT_EQ(guardar_todos(), 0) << tr->sql_err_text().toStdString();
    const auto antes = ivas();
    // Without a difference here there would be nothing for the migration to repair, and the checks
    // after it would prove nothing.
    ASSERT_NE(antes, correctos) << "the renames changed the VAT of documents";
    ASSERT_EQ(tr->commit(), 0);

    QString error;
    ASSERT_TRUE(qz::aplicar_migraciones(*tr, -1, &error)) << error.toStdString();
    // The renamed VAT account still gets C and the inventory account gets N although its new name
    // contains IVA. In the check of the books below, C and D are the marks that count as VAT.
    EXPECT_EQ(texto_de(*tr, QStringLiteral("SELECT LIST(cuenta || '=' || iva_fiscal, ' ') FROM (SELECT cuenta, iva_fiscal FROM cuentas_contables "
                                           "WHERE idf_empresa = ? AND cuenta IN ('1.1.03.01.001', '1.1.04.01.001', '2.1.02.01.001', "
                                           "'2.1.02.01.003') ORDER BY cuenta)"),
                       {r.id_empresa}),
              QStringLiteral("1.1.03.01.001=N 1.1.04.01.001=C 2.1.02.01.001=D 2.1.02.01.003=N"));
    const auto despues = ivas();
    int cambiados = 0;
    for (const auto& [documento, iva] : despues.asKeyValueRange()) {
        SCOPED_TRACE(documento.toStdString());
        EXPECT_EQ(iva.first, correctos.value(documento).first) << "the document's VAT is its lines' again";
        // Compared with the lines and not with the earlier figure, because a dollar amount does
        // not always convert back to the same quetzales: 775.35 / 7.7531 rounds to 100.01, and
        // 100.01 * 7.7531 gives 775.39. The books must print 775.35, the sum of the lines.
        EXPECT_EQ(iva.second, texto_de(*tr, QStringLiteral("SELECT COALESCE(ABS(SUM(l.debe - l.haber)), 0) FROM detalles_de_documentos l JOIN cuentas_contables c "
                                                           "ON c.id_cuenta_contable = l.idf_cuenta_contable WHERE l.idf_documento_contable = ? "
                                                           "AND c.iva_fiscal IN ('C', 'D')"),
                                       {documento}))
            << "the books print what the VAT accounts hold";
        // The closing parenthesis is part of the pattern, so a key that is the beginning of a
        // longer one does not match the longer one's event.
        const QString llave = QStringLiteral("%(llave ") + documento + QStringLiteral(")%");
        const std::int64_t eventos = numero_de(*tr, QStringLiteral("SELECT COUNT(*) FROM bitacora_de_eventos WHERE tipo = 'IVA de un documento' "
                                                                   "AND dato LIKE ?"),
                                               {llave});
        // The whole pair is compared, so a change in either the stored VAT or the VAT in the books
        // calls for one event, and a document with neither must have none.
        const bool cambio = antes.value(documento) != iva;
        EXPECT_EQ(eventos, cambio ? 1 : 0);
        if (!cambio)
            continue;
        ++cambiados;
        const QString dato = texto_de(*tr, QStringLiteral("SELECT dato FROM bitacora_de_eventos WHERE tipo = 'IVA de un documento' AND dato LIKE ?"),
                                      {llave});
        // The two figures were read without their sign, while the event may show them as negative,
        // so both forms pass. When the figure in the books is the same before and after, only the
        // stored VAT changed and the amounts in the text are not checked.
        EXPECT_TRUE(dato.contains(QStringLiteral("IVA en los libros %1 → %2").arg(antes.value(documento).second, iva.second))
                    || dato.contains(QStringLiteral("IVA en los libros -%1 → -%2").arg(antes.value(documento).second, iva.second))
                    || antes.value(documento).second == iva.second)
            << dato.toStdString();
        EXPECT_TRUE(dato.contains(QStringLiteral(", período «"))) << dato.toStdString();
    }
    EXPECT_GT(cambiados, 0);
    // Compares the total with the documents counted in the loop, so an event for a document
    // outside that list, or a second one for the same document, would be noticed.
    EXPECT_EQ(numero_de(*tr, QStringLiteral("SELECT COUNT(*) FROM bitacora_de_eventos WHERE tipo = 'IVA de un documento'")), cambiados);
    // Renamed now, the accounts keep their marks and the documents their VAT at the next save.
    ASSERT_EQ(tr->execute(QStringLiteral("UPDATE cuentas_contables SET nombre = 'Varios' WHERE idf_empresa = ? AND cuenta = '1.1.04.01.001'"),
                          {r.id_empresa}),
              0);
    // Saving again after a rename is the step that spoiled the VAT before the migration. Now it
    // must leave every figure as it was, because the accounts are chosen by their marks.
    ASSERT_EQ(guardar_todos(), 0);
    EXPECT_EQ(ivas(), despues);
    tr->rollback();
}


// The report schema lands on books kept before it: applications made then take their
// credit's date and period and their value, new amounts start at zero, and the views and
// procedures read the old rows.
TEST(Migrations, TheReportSchemaLandsOnBooksKeptBeforeIt)
{
    TestDatabase db;
    qz::GeneradorDeLibros::Resultado r;
    auto tr = libros_antes_de(db, "plan_unico_de_cuentas", 200, &r);
    ASSERT_TRUE(tr);
    QString error;
    QString credito, cargo, periodo, grupo;
    QDate fecha;
    // The latest document serves as the credit and the earliest other one as the charge. Excluding
    // the credit's own key in the second query keeps a document from being applied to itself.
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT FIRST 1 id_documento_contable, fecha, idf_periodo_mensual FROM documentos_contables "
                                             "WHERE idf_empresa = ? ORDER BY fecha DESC, id_documento_contable"),
                              {r.id_empresa}, {credito, fecha, periodo}),
              0);
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT FIRST 1 id_documento_contable FROM documentos_contables "
                                             "WHERE idf_empresa = ? AND id_documento_contable <> ? ORDER BY fecha, id_documento_contable"),
                              {r.id_empresa, credito}, {cargo}),
              0);
    // The application is written with its value only. The date, period and valor_base read back
    // after the migrations must be derived, the first two from the credit and the last from this
    // 125.50.
    ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO aplicaciones_de_documentos (id_aplicacion_de_documento, idf_empresa, "
                                         "idf_documento_contable, idf_documento_aplicado, valor) VALUES ('antigua', ?, ?, ?, 125.50)"),
                          {r.id_empresa, credito, cargo}),
              0);
    ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO clientes_y_proveedores (id_cliente_proveedor, idf_empresa, nit, nombre) "
                                         "VALUES ('cp', ?, '7654321-5', 'Cliente de prueba')"),
                          {r.id_empresa}),
              0);
    ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO grupos_de_activos_fijos (id_grupo_de_activos_fijos, idf_empresa, nombre_corto, "
                                         "nombre, porcentaje_de_depreciacion) VALUES ('g', ?, 'EQ', 'Equipo', 20)"),
                          {r.id_empresa}),
              0);
    // Bought on 15 January of the year before the latest document, so the first period of that
    // document's year has a full year of depreciation behind it.
    ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO activos_fijos (id_activo_fijo, idf_empresa, idf_grupo_de_activos_fijos, codigo, "
                                         "descripcion, fecha_de_adquisicion, valor_de_adquisicion) VALUES ('af', ?, 'g', 'AF1', 'Equipo', ?, 6000)"),
                          {r.id_empresa, QDate(fecha.year() - 1, 1, 15)}),
              0);
    ASSERT_EQ(tr->commit(), 0);

    ASSERT_TRUE(qz::aplicar_migraciones(*tr, -1, &error)) << error.toStdString();
    QDate fecha_aplicacion;
    QString periodo_aplicacion;
    rt::Decimal base;
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT fecha, idf_periodo_mensual, valor_base FROM aplicaciones_de_documentos "
                                             "WHERE id_aplicacion_de_documento = 'antigua'"),
                              {}, {fecha_aplicacion, periodo_aplicacion, base}),
              0);
    EXPECT_EQ(fecha_aplicacion, fecha);
    EXPECT_EQ(periodo_aplicacion, periodo);
    // The expected amount is parsed from text, which keeps it an exact decimal and free of binary
    // rounding.
    EXPECT_EQ(base, *rt::Decimal::parse(QStringLiteral("125.50")));

    std::int64_t n = -1;
    // Null is tested apart because a comparison with null is not true in SQL: a new column left
    // empty in the old rows would slip past the test for values other than zero.
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE retencion_isr <> 0 OR retencion_iva <> 0 "
                                             "OR retencion_isr IS NULL OR retencion_iva IS NULL"),
                              {}, {n}),
              0);
    EXPECT_EQ(n, 0) << "documents kept before carry no withholdings";
    // Shows that some charges do have an applied amount, so the count of zero wrong ones on the
    // next line is not reached merely because there was nothing to compare.
    EXPECT_GT(numero_de(*tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE aplicado_activo_cxx > 0")), 0);
    EXPECT_EQ(aplicado_activo_errado(*tr), 0) << "the charges kept before keep what their applications applied";
    EXPECT_EQ(movimientos_errados(*tr), 0) << "the books kept before get their periods' sums";
    // The customer and the asset group were inserted without these two fields, so the values read
    // here are the ones the migrations give to rows that were already there.
    QString regimen, metodo;
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT regimen_iva FROM clientes_y_proveedores WHERE id_cliente_proveedor = 'cp'"), {}, {regimen}), 0);
    EXPECT_EQ(regimen, QStringLiteral("GENERAL"));
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT metodo_de_depreciacion FROM grupos_de_activos_fijos WHERE id_grupo_de_activos_fijos = 'g'"),
                              {}, {metodo}),
              0);
    EXPECT_EQ(metodo, QStringLiteral("LINEA_RECTA"));
    // A year of 100 a month on an asset bought in January of the year before.
    rt::Decimal acumulada;
    // The asset cost 6000 and its group depreciates 20 percent a year: 1200 a year, or 100 a
    // month. The accumulated figure in the first period of the next year must be twelve months'
    // worth; one month more would give 1300. The procedure takes its company and period from the
    // joined row of periodos_mensuales.
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT p.acumulada FROM periodos_mensuales m JOIN periodos_anuales a "
                                             "ON a.id_periodo_anual = m.idf_periodo_anual, pr_depreciacion(m.idf_empresa, m.id_periodo_mensual) p "
                                             "WHERE m.idf_empresa = ? AND a.ano = ? AND m.correlativo = 1 AND p.idf_activo_fijo = 'af'"),
                              {r.id_empresa, std::int16_t(fecha.year())}, {acumulada}),
              0)
        << tr->sql_err_text().toStdString();
    EXPECT_EQ(acumulada, rt::Decimal(1200));
    // NOT EXISTS catches both ways an account can lack a class: no row for it in the view, or a
    // row whose class is null.
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT COUNT(*) FROM cuentas_contables c WHERE c.idf_empresa = ? AND NOT EXISTS "
                                             "(SELECT 1 FROM v_clase_fde f WHERE f.id_cuenta_contable = c.id_cuenta_contable "
                                             "AND f.clase_fde IS NOT NULL)"),
                              {r.id_empresa}, {n}),
              0);
    EXPECT_EQ(n, 0) << "every account of the old chart has a cash-flow class from its type";
    tr->rollback();
}
