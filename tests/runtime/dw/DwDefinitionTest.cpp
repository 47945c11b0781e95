/*
 * Checks the ways a definition comes into being: loaded by name, parsed from JSON, or built from
 * the columns of a query result. Loading and parsing answer with an empty pointer when they fail
 * and write the reason into the string passed in, and the tests compare those Spanish messages, so
 * rewording one breaks them. Sources registered by name outlive the call and are what a later load
 * reads, so registering has to come first.
 */
#include "CuentasSample.h"

#include "dw/DwDefinition.h"

#include <gtest/gtest.h>

using rt::DwDefinition;

TEST(DwDefinition, EachLoadIsACopyOfItsOwn)
{
    auto a = cuentas_definition();
    auto b = cuentas_definition();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name, QStringLiteral("d_muestra_cuentas"));
    EXPECT_EQ(a->column_count(), 6);
    EXPECT_EQ(a->arguments.size(), 1);
    EXPECT_EQ(a->update_table, QStringLiteral("cuentas"));
    // One change inside a column and one to the whole object list. If the loads shared either, the
    // other definition would show it, and a change made by one DataWindow would reach the rest.
    a->columns[0].initial = QStringLiteral("X");
    a->objects.clear();
    EXPECT_TRUE(b->columns[0].initial.isEmpty());
    EXPECT_EQ(b->objects.size(), 9u);
    // Names are found whatever their case, so the upper-case name leads to the same definition.
    EXPECT_EQ(DwDefinition::load(QStringLiteral("D_MUESTRA_CUENTAS"))->column_count(), 6);

    QString error;
    // An unknown name is an ordinary failure: no definition comes back, and the message quotes the
    // name that was asked for.
    EXPECT_FALSE(DwDefinition::load(QStringLiteral("d_no_existe"), &error));
    EXPECT_EQ(error, QStringLiteral("No existe el objeto DataWindow «d_no_existe»"));
}

TEST(DwDefinition, BrokenDefinitionsAreRefusedWithTheReason)
{
    // The raw strings need the delimiter j because some of the JSON has a parenthesis followed by
    // a quote, as in "varchar(3)", which would end a plain raw string. Duplicate names are refused
    // regardless of case and of object type, and positions count from 1: in "a = 'x'" the mismatch
    // is reported at 3, the equals sign. The last case is a cycle, c1 needing c2 and c2 needing
    // c1.
    struct Case {
        const char* json;
        const char* error_part;
    } cases[] = {
        {"{", "no es JSON válido"},
        {"[]", "no es un objeto JSON"},
        {R"j({"columns": [{"name": "a", "type": "varchar(3)"}]})j", "la columna «a» tiene un tipo desconocido «varchar(3)»"},
        {R"j({"columns": [{"type": "long"}]})j", "una columna no tiene nombre"},
        {R"j({"columns": [{"name": "a", "type": "long"}, {"name": "A", "type": "long"}]})j", "la columna «A» está dos veces"},
        {R"j({"columns": [{"name": "a", "type": "decimal(31)"}]})j", "tipo desconocido"},
        {R"j({"table": {"where": "todo"}})j", "modo de actualización desconocido «todo»"},
        {R"j({"columns": [{"name": "a", "type": "long"}], "groups": [{"by": ["b"]}]})j", "el grupo corta por «b»"},
        {R"j({"style": "crosstab"})j", "estilo de presentación desconocido «crosstab»"},
        {R"j({"bands": {"detalle": {"height": 60}}})j", "la banda «detalle» no existe"},
        {R"j({"bands": {"header.1": {"height": 60}}})j", "la banda «header.1» no existe"},
        {R"j({"objects": [{"type": "circle", "name": "c"}]})j", "tipo desconocido «circle»"},
        {R"j({"objects": [{"type": "text", "name": "t"}, {"type": "line", "name": "T"}]})j", "el objeto «T» está dos veces"},
        {R"j({"objects": [{"type": "text", "name": "t", "band": "trailer.2"}]})j", "una banda que no existe: «trailer.2»"},
        {R"j({"objects": [{"type": "column", "name": "x"}]})j", "el objeto «x» no es una columna"},
        {R"j({"objects": [{"type": "line", "name": "l", "x": 4}]})j", "el objeto «l» no tiene la propiedad «x»"},
        {R"j({"objects": [{"type": "compute", "name": "c", "expression": "nada + 1"}]})j",
         "el campo calculado «c» no vale: posición 1: no existe la columna «nada»"},
        {R"j({"objects": [{"type": "compute", "name": "c"}]})j", "el campo calculado «c» no vale"},
        {R"j({"columns": [{"name": "a", "type": "long"}], "table": {"filter": "a = 'x'"}})j", "el filtro no vale: posición 3"},
        {R"j({"columns": [{"name": "a", "type": "long"}], "table": {"sort": "b A"}})j", "el orden no vale: posición 1"},
        {R"j({"objects": [{"type": "compute", "name": "c1", "expression": "c2 + 1"},
                         {"type": "compute", "name": "c2", "expression": "c1 * 2"}]})j",
         "depende de sí mismo"},
    };
    for (const Case& c : cases) {
        // A new string for each case, so a message left by the one before cannot satisfy the
        // check.
        QString error;
        EXPECT_FALSE(DwDefinition::from_json(c.json, &error)) << c.json;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error_part))) << c.json << ": " << error.toStdString();
    }
}

TEST(DwDefinition, ARegisteredSourceIsLoadedByName)
{
    // The JSON carries no name of its own; the definition takes the one it was registered under.
    DwDefinition::register_source(QStringLiteral("d_registrada"),
                                  R"j({"columns": [{"name": "n", "type": "number"}],
                                      "objects": [{"type": "compute", "name": "doble", "expression": "n * 2"}]})j");
    auto def = DwDefinition::load(QStringLiteral("d_registrada"));
    ASSERT_TRUE(def);
    EXPECT_EQ(def->name, QStringLiteral("d_registrada"));
    // Computed fields are looked up without regard to case too. The type comes from the
    // expression: a number column times 2 is a number.
    ASSERT_TRUE(def->computed(u"DOBLE", nullptr));
    EXPECT_EQ(def->computed(u"doble", nullptr)->type(), rt::ExprType::Number);
    EXPECT_FALSE(def->computed(u"n", nullptr)); // a column is not a computed field
    // Registering a name again replaces its source, and the next load has column m instead of n.
    DwDefinition::register_source(QStringLiteral("d_registrada"), R"j({"columns": [{"name": "m", "type": "date"}]})j");
    EXPECT_EQ(DwDefinition::load(QStringLiteral("d_registrada"))->columns[0].name, QStringLiteral("m"));
}

// The grid the SQL console shows for any SELECT.
TEST(DwDefinition, FromTheResultColumnsOfASelect)
{
    using K = rt::DwColumn::Kind;
    // Each entry gives the result's name, the table and column it comes from, the kind, the length
    // and the decimals. The entries cover a repeated name and one with no name at all, as a
    // computed SELECT item can have.
    const auto def = DwDefinition::from_columns(QStringLiteral("SELECT ..."),
                                                {{"ID_CUENTA", "CUENTAS", "ID_CUENTA", K::Char, 20, 0},
                                                 {"SALDO", "CUENTAS", "SALDO", K::Decimal, 0, 2},
                                                 {"SALDO", "", "", K::Number, 0, 0},
                                                 {"", "", "", K::Date, 0, 0}});
    EXPECT_EQ(def->select, QStringLiteral("SELECT ..."));
    QStringList names, types;
    for (const auto& c : def->columns) {
        names += c.name;
        types += c.coltype();
    }
    // Names are lowered, the second SALDO gets a suffix to stay unique, and the nameless column
    // becomes "compute". Without unique names, a lookup by name could not reach both balances.
    EXPECT_EQ(names, (QStringList{"id_cuenta", "saldo", "saldo_1", "compute"}));
    EXPECT_EQ(types, (QStringList{"char(20)", "decimal(2)", "number", "date"}));
    EXPECT_EQ(def->columns[0].dbname, QStringLiteral("cuentas.id_cuenta"));
    // The heading is a separate object, named after the column plus "_t". It uses the unique name,
    // while its text is made from the result's own name and so has no "1".
    ASSERT_TRUE(def->object(u"saldo_1_t"));
    // Headings read as the runtime makes them from the result's names.
    EXPECT_EQ(def->object(u"saldo_1_t")->properties.value("text"), QStringLiteral("Saldo"));
    EXPECT_EQ(def->object(u"id_cuenta_t")->properties.value("text"), QStringLiteral("Id Cuenta"));
    EXPECT_EQ(def->object(u"saldo_1")->band, QStringLiteral("detail"));
    EXPECT_TRUE(def->update_table.isEmpty()); // the console never writes through it
}
