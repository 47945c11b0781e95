#include "catalogs/f_cantidad_de_sucursales.h"
#include "core/FunctionRegistry.h"
#include "db/Transaction.h"
#include "support/quarzext/LibrosConOtraEmpresa.h"
#include "testing/Answers.h"

#include <gtest/gtest.h>

using rt::testing::Answers;

namespace {

using CantidadDeSucursales = LibrosConOtraEmpresa;

// The count as the menus ask for it: by name, the company key as a value (null for none).
rt::Value contar_por_nombre(const rt::Value& empresa)
{
    return rt::FunctionRegistry::instance().call(QStringLiteral("f_cantidad_de_sucursales"), {empresa});
}

} // namespace

TEST_F(CantidadDeSucursales, CountsTheCompanysBranchesAndZeroWhenItHasNone)
{
    // The second company loses its branches.
    for (const char* sql : {"UPDATE documentos_contables SET idf_sucursal = NULL WHERE idf_empresa = ?",
                            "UPDATE tipos_de_documento SET idf_sucursal = NULL WHERE idf_empresa = ?",
                            "DELETE FROM sucursales WHERE idf_empresa = ?"})
        ASSERT_EQ(tr().execute(QString::fromLatin1(sql), {otra}), 0) << tr().sql_err_text().toStdString();
    ASSERT_EQ(tr().commit(), 0);
    const struct {
        const char* caso;
        rt::Value empresa;
        rt::Value cantidad;
    } casos[] = {
        {"the demo company", demo, std::int16_t(2)},
        {"a company without branches", otra, std::int16_t(0)},
        {"a key no company has", QStringLiteral("NO-EXISTE"), std::int16_t(0)},
        {"no company", rt::Value(), rt::Value()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Answers answers; // nothing is shown
        const rt::Value n = contar_por_nombre(c.empresa);
        EXPECT_EQ(n.is_null(), c.cantidad.is_null());
        EXPECT_EQ(n.int_or(-99), c.cantidad.int_or(-99));
        EXPECT_TRUE(answers.boxes().isEmpty());
    }

    // A branch added between two calls is counted by the second.
    ASSERT_EQ(tr().execute(QStringLiteral("INSERT INTO sucursales (id_sucursal, idf_empresa, sucursal, nombre) "
                                          "VALUES ('S-OTRA', ?, '01', 'Cobán')"),
                           {otra}),
              0)
        << tr().sql_err_text().toStdString();
    EXPECT_EQ(f_cantidad_de_sucursales(otra), std::int16_t(1));
}

TEST_F(CantidadDeSucursales, AFailingQueryIsToldInSpanishAndAnswersNull)
{
    ASSERT_EQ(tr().commit(), 0);
    // A key longer than any key can be: the database refuses the comparison.
    Answers answers;
    answers.box(1);
    EXPECT_EQ(f_cantidad_de_sucursales(QString(41, u'X')), std::nullopt);
    ASSERT_EQ(answers.boxes().size(), 1);
    EXPECT_EQ(answers.boxes()[0].title, QStringLiteral("Error"));
    EXPECT_EQ(answers.boxes()[0].text, QStringLiteral("El texto de «idf_empresa» es demasiado largo: máximo 40 caracteres."));
    // The connection goes on working.
    EXPECT_EQ(f_cantidad_de_sucursales(demo), std::int16_t(2));
}
