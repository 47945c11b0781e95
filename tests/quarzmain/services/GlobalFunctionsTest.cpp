/*
 * Runs the global SQL helpers against a test database. They take no connection argument and act on
 * the fixture's connection: work left pending on its transaction is undone when f_sql_execute
 * fails, and disconnecting its manager makes the password lookup fail. Tests therefore prepare
 * data through that transaction and read the effect back through it or through a second
 * connection.
 */
#include "access/contrasenas.h"
#include "app/globals.h"
#include "db/Transaction.h"
#include "services/f_firebird_existe_indice.h"
#include "services/f_has_blank_password.h"
#include "services/f_sql_execute.h"
#include "services/n_administrador_de_conexiones.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "testing/Answers.h"

#include <gtest/gtest.h>

namespace {

class GlobalFunctions : public ::testing::Test {
protected:
    std::int32_t count(const QString& sql)
    {
        // A count is never negative, so -1 cannot be mistaken for a result if the query stores
        // nothing.
        std::int32_t n = -1;
        conexion_.transaction()->select_into(sql, {}, {rt::Into(n)});
        return n;
    }

    ConexionDePrueba conexion_;
};

} // namespace

TEST_F(GlobalFunctions, SqlExecuteCommitsOrRollsBackAndSays)
{
    EXPECT_EQ(f_sql_execute(QStringLiteral("CREATE TABLE prueba_sql (a INTEGER)")), 1);
    EXPECT_EQ(f_sql_execute(QStringLiteral("INSERT INTO prueba_sql VALUES (?)"), {std::int32_t(7)}), 1);
    EXPECT_EQ(f_sql_execute(QStringLiteral("UPDATE prueba_sql SET a = 1 WHERE a = 99")), 1) << "no row touched is not an error";

    // A second connection sees only committed work.
    auto other = conexion_.database().connect();
    std::int32_t n = 0;
    other->select_into(QStringLiteral("SELECT COUNT(*) FROM prueba_sql"), {}, {rt::Into(n)});
    EXPECT_EQ(n, 1);

    // An insert that worked, then a statement that fails: the failure rolls the pending work back.
    conexion_.transaction()->execute(QStringLiteral("INSERT INTO prueba_sql VALUES (2)"));
    rt::testing::Answers answers;
    // The answer is queued before the failing statement, because that call puts up a message box.
    answers.box(1);
    EXPECT_EQ(f_sql_execute(QStringLiteral("INSERT INTO tabla_que_no_existe VALUES (1)")), -1);
    ASSERT_EQ(answers.boxes().size(), 1);
    EXPECT_EQ(answers.boxes()[0].title, QStringLiteral("Error embedded SQL"));
    EXPECT_TRUE(answers.boxes()[0].text.contains(QStringLiteral("TABLA_QUE_NO_EXISTE"), Qt::CaseInsensitive));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM prueba_sql WHERE a = 2")), 0);
}

TEST_F(GlobalFunctions, BlankPasswordOnlyWhenTheLookupSucceeded)
{
    rt::Transaction* tr = conexion_.transaction();
    // This row holds the hash of a real password, so the false for ana comes from stored data,
    // while nadie has no row.
    ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO usuarios (id_usuario, password) VALUES ('ana', ?)"),
                          {qz::hash_de_contrasena(QStringLiteral("secreta"))}),
              0);
    tr->commit();
    EXPECT_TRUE(f_has_blank_password(QStringLiteral("admin")));
    EXPECT_TRUE(f_has_blank_password(QStringLiteral("Administrador")));
    EXPECT_FALSE(f_has_blank_password(QStringLiteral("ana")));
    EXPECT_FALSE(f_has_blank_password(QStringLiteral("nadie"))) << "an unknown name gets no hint";
    EXPECT_FALSE(f_has_blank_password(std::nullopt));
    // Disconnecting comes last because the checks above need the connection; admin, which gave
    // true, must now give false.
    conexion_.manager().of_desconectar();
    EXPECT_FALSE(f_has_blank_password(QStringLiteral("admin"))) << "a failed lookup never shows the hint";
}

TEST_F(GlobalFunctions, IndexExists)
{
    EXPECT_EQ(f_sql_execute(QStringLiteral("CREATE TABLE prueba_idx (a INTEGER)")), 1);
    EXPECT_EQ(f_sql_execute(QStringLiteral("CREATE INDEX ix_prueba_idx ON prueba_idx (a)")), 1);
    EXPECT_TRUE(f_firebird_existe_indice(QStringLiteral("IX_PRUEBA_IDX")));
    // Firebird stores an unquoted name in capitals, so the lower-case spelling has to be matched
    // as well.
    EXPECT_TRUE(f_firebird_existe_indice(QStringLiteral("ix_prueba_idx")));
    EXPECT_FALSE(f_firebird_existe_indice(QStringLiteral("ix_no_existe")));
}
