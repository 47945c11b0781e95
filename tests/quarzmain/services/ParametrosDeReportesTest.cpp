/*
 * Takes report parameters through their whole path: they are added by column name, built into a
 * DataStore form, filled in on a row and read back as typed values. Building comes before the row
 * is inserted, because start values apply to new rows, and reading comes after the row has been
 * edited. Values are fetched by the position in which each parameter was added, counted from 1,
 * and not by the order of the form's columns.
 */
#include "dw/DataStore.h"
#include "dw/DwDefinition.h"
#include "services/n_parametros_de_reportes.h"

#include <gtest/gtest.h>

namespace {

// The entry form of a parameter window: a column per parameter and its label "t_" + column.
std::unique_ptr<rt::DataStore> formulario()
{
    // The columns differ in type so that typed reading can be checked. The last two, momento and
    // nivel, have no label object, so building has to work for a parameter without one.
    static const QByteArray json = R"json({
      "name": "d_prueba_parametros",
      "columns": [
        { "name": "ano", "type": "long" },
        { "name": "desde", "type": "date" },
        { "name": "cuenta", "type": "char(20)" },
        { "name": "monto", "type": "decimal(2)" },
        { "name": "momento", "type": "datetime" },
        { "name": "nivel", "type": "int" }
      ],
      "objects": [
        { "type": "text", "name": "t_ano", "band": "detail", "x": 10, "y": 4, "width": 300, "height": 60, "text": "Año" },
        { "type": "text", "name": "t_desde", "band": "detail", "x": 10, "y": 80, "width": 300, "height": 60, "text": "Desde" },
        { "type": "text", "name": "t_cuenta", "band": "detail", "x": 10, "y": 160, "width": 300, "height": 60, "text": "Cuenta" },
        { "type": "text", "name": "t_monto", "band": "detail", "x": 10, "y": 240, "width": 300, "height": 60, "text": "Monto" },
        { "type": "column", "name": "ano", "band": "detail", "x": 320, "y": 4, "width": 300, "height": 60 },
        { "type": "column", "name": "desde", "band": "detail", "x": 320, "y": 80, "width": 300, "height": 60 },
        { "type": "column", "name": "cuenta", "band": "detail", "x": 320, "y": 160, "width": 300, "height": 60 },
        { "type": "column", "name": "monto", "band": "detail", "x": 320, "y": 240, "width": 300, "height": 60 },
        { "type": "column", "name": "momento", "band": "detail", "x": 320, "y": 320, "width": 300, "height": 60 },
        { "type": "column", "name": "nivel", "band": "detail", "x": 320, "y": 400, "width": 300, "height": 60 }
      ]
    })json";
    QString error;
    auto def = rt::DwDefinition::from_json(json, &error);
    EXPECT_TRUE(def) << error.toStdString();
    auto dw = std::make_unique<rt::DataStore>();
    dw->create(def);
    return dw;
}

} // namespace

TEST(ParametrosDeReportes, BuildsTheFormAndReadsTypedValuesBack)
{
    auto dw = formulario();
    n_parametros_de_reportes p;
    p.of_agregar_parametro(QStringLiteral("ano"), QStringLiteral("2024"), QStringLiteral("Año fiscal"));
    // Each choice is the shown text, a tab and the stored value, with a slash between choices.
    // Picking Bancos therefore stores 1.1.02, the value set on the row below.
    p.of_agregar_parametro(QStringLiteral("cuenta"), QString(), QStringLiteral("Cuenta de D'León"),
                           QStringLiteral("Caja\t1.1.01/Bancos\t1.1.02"));
    p.of_agregar_parametro(QStringLiteral("monto"), QStringLiteral("0.10"));
    // The label is present but empty here, while monto leaves it out; the checks below tell the
    // two cases apart.
    p.of_agregar_parametro(QStringLiteral("desde"), std::nullopt, QString());
    p.of_agregar_parametro(QStringLiteral("momento"), std::nullopt);
    p.of_agregar_parametro(QStringLiteral("nivel"), QStringLiteral("3"));
    p.of_set_titulo(QStringLiteral("Balance"));
    EXPECT_EQ(p.of_construir_formulario(*dw), 1);

    // A column with a parameter is open for entry; the other test shows 1 when no parameter was
    // added.
    EXPECT_EQ(dw->describe(QStringLiteral("ano.protect")), QStringLiteral("0"));
    EXPECT_EQ(dw->describe(QStringLiteral("t_ano.text")), QStringLiteral("Año fiscal"));
    EXPECT_EQ(dw->describe(QStringLiteral("t_cuenta.text")), QStringLiteral("Cuenta de D'León")) << "apostrophes reach the label";
    EXPECT_EQ(dw->describe(QStringLiteral("t_desde.text")), QString()) << "an empty label is sent";
    EXPECT_EQ(dw->describe(QStringLiteral("t_monto.text")), QStringLiteral("Monto")) << "a null label keeps the design";
    // Weight 700 is bold; the JSON gives the label no font, so this is not copied from the design.
    EXPECT_EQ(dw->describe(QStringLiteral("t_ano.font.weight")), QStringLiteral("700"));
    EXPECT_EQ(dw->describe(QStringLiteral("cuenta.values")), QStringLiteral("Caja\t1.1.01/Bancos\t1.1.02"));

    // Inserted only after building, so the row picks up the start values: ano, monto and nivel are
    // not set by hand below.
    ASSERT_EQ(dw->insert_row(0), 1);
    EXPECT_EQ(dw->get_item(1, QStringLiteral("ano")).to_string(), QStringLiteral("2024")) << "initial values apply to the row";
    dw->set_item(1, QStringLiteral("cuenta"), QStringLiteral("1.1.02"));
    dw->set_item(1, QStringLiteral("desde"), QDate(2024, 1, 31));
    dw->set_item(1, QStringLiteral("momento"), QDateTime(QDate(2024, 2, 1), QTime(10, 30)));
    EXPECT_EQ(p.of_leer_valores(*dw), 1);

    // The text "2024" comes back as a Long because the column's type decides the type of the
    // value, not the text it was given as.
    EXPECT_EQ(p.of_get_valor(1).type(), rt::Value::Type::Long);
    EXPECT_EQ(p.of_get_valor(1).to_int64(), 2024);
    EXPECT_EQ(p.of_get_valor(2).to_string(), QStringLiteral("1.1.02"));
    EXPECT_EQ(p.of_get_valor(3).type(), rt::Value::Type::Decimal);
    EXPECT_EQ(p.of_get_valor(3).to_string(), QStringLiteral("0.10")) << "an amount comes back exact";
    EXPECT_EQ(p.of_get_valor(4).to_date(), QDate(2024, 1, 31));
    // The 10:30 set on the row is dropped in reading.
    EXPECT_EQ(p.of_get_valor(5).type(), rt::Value::Type::Date) << "datetime reads as a date";
    EXPECT_EQ(p.of_get_valor(6).type(), rt::Value::Type::Int);
    // Six parameters were added, so 7 and 0 lie just outside the range; both give null and not an
    // error.
    EXPECT_TRUE(p.of_get_valor(7).is_null());
    EXPECT_TRUE(p.of_get_valor(0).is_null());
}

TEST(ParametrosDeReportes, EmptySetLocksEveryColumn)
{
    auto dw = formulario();
    n_parametros_de_reportes p;
    // The form builds without any parameter, and the columns checked below are then closed to
    // entry.
    p.of_construir_formulario(*dw);
    for (const char* c : {"ano", "desde", "cuenta", "monto"})
        EXPECT_EQ(dw->describe(QString::fromLatin1(c) + QStringLiteral(".protect")), QStringLiteral("1")) << c;
    dw->insert_row(0);
    EXPECT_EQ(p.of_leer_valores(*dw), 1);
    // Reading succeeds with nothing to read, and even position 1 is past the end.
    EXPECT_TRUE(p.of_get_valor(1).is_null());
}
