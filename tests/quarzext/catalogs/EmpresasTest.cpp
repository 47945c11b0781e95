#include "LibrosDeCatalogos.h"

#include "app/globals.h"
#include "app/w_zudevirare_frame.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "menu/Menu.h"
#include "menus/menu_configuracion.h"
#include "sheets/w_catalogo_base.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QComboBox>

using rt::testing::Answers;
using Empresas = LibrosDeCatalogos;

TEST_F(Empresas, ANewCompanyTakesTheDefaultsAndTheUserIsToldWhatItStillNeeds)
{
    w_catalogo_base* w = abrir(QStringLiteral("w_empresas"));
    ASSERT_NE(w, nullptr);
    rt::DataWindow& dw = *w->dw_1();
    EXPECT_EQ(dw.row_count(), 2);
    EXPECT_EQ(dw.get_item_string(1, QStringLiteral("nombre")), QStringLiteral("Agrícola Otra, S.A.")) << "by name";
    rt::testing::User::click(*w, QStringLiteral("pb_insertar"));
    const int fila = dw.get_row();
    ASSERT_TRUE(escribir(dw, fila, QStringLiteral("nombre"), QStringLiteral("Servicios Nuevos, S.A.")));
    ASSERT_TRUE(escribir(dw, fila, QStringLiteral("nit"), QStringLiteral("9988776-2")));
    ASSERT_TRUE(escribir(dw, fila, QStringLiteral("regimen_iva"), QStringLiteral("Pequeño contribuyente")));
    {
        Answers usuario;
        usuario.box(1);
        rt::testing::User::click(*w, QStringLiteral("pb_salvar"));
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_TRUE(usuario.boxes()[0].text.startsWith(QStringLiteral("La empresa quedó creada sin datos. Antes de registrar")))
            << usuario.boxes()[0].text.toStdString();
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM empresas WHERE id_empresa = ? AND nombre = 'Servicios Nuevos, S.A.' "
                                    "AND nit = '9988776-2' AND mascara_cuenta = '#.#.##.##.###' AND mes_inicial_ano_fiscal = 1 "
                                    "AND periodos_por_ano = 13 AND regimen_iva = 'PEQUENO' AND codigo_pais = 'GT' AND activa = 'S'"),
                     {dw.get_item_string(fila, QStringLiteral("id_empresa"))}),
              1);
    EXPECT_TRUE(w->close());
}

TEST_F(Empresas, AStoredCompanyIsDeletedOnlyFromItsOwnCommand)
{
    w_catalogo_base* w = abrir(QStringLiteral("w_empresas"));
    ASSERT_NE(w, nullptr);
    rt::DataWindow& dw = *w->dw_1();
    {
        Answers usuario;
        usuario.box(QStringLiteral("Una empresa se elimina con todos sus datos desde Archivo > Eliminar los datos de una empresa."), 1);
        ASSERT_EQ(dw.set_row(1), 1);
        rt::testing::User::click(*w, QStringLiteral("pb_eliminar"));
    }
    EXPECT_EQ(dw.row_count(), 2);
    EXPECT_EQ(dw.deleted_count(), 0);
    // A row not saved yet goes as in any catalogue.
    rt::testing::User::click(*w, QStringLiteral("pb_insertar"));
    {
        Answers usuario;
        usuario.box(1);
        rt::testing::User::click(*w, QStringLiteral("pb_eliminar"));
    }
    EXPECT_EQ(dw.row_count(), 2);
    EXPECT_TRUE(w->close());
}

TEST_F(Empresas, ChangingTheOpenCompanyReachesTheFramesCompanyData)
{
    w_zudevirare_frame marco;
    qz::gw_frame = &marco;
    qz::gs_nombre_empresa = QStringLiteral("Comercializadora La Demostración, S.A.");
    w_catalogo_base* w = abrir(QStringLiteral("w_empresas"));
    ASSERT_NE(w, nullptr);
    rt::DataWindow& dw = *w->dw_1();
    // The other company first: the open one's data stay as they are.
    ASSERT_TRUE(escribir(dw, fila_de(dw, QStringLiteral("id_empresa"), otra), QStringLiteral("nombre"), QStringLiteral("Agrícola Cambiada, S.A.")));
    rt::testing::User::click(*w, QStringLiteral("pb_salvar"));
    EXPECT_EQ(qz::gs_nombre_empresa, QStringLiteral("Comercializadora La Demostración, S.A."));
    ASSERT_TRUE(escribir(dw, fila_de(dw, QStringLiteral("id_empresa"), demo), QStringLiteral("nombre"), QStringLiteral("Comercializadora Renovada, S.A.")));
    ASSERT_TRUE(escribir(dw, fila_de(dw, QStringLiteral("id_empresa"), demo), QStringLiteral("nit"), QStringLiteral("1234567-9")));
    rt::testing::User::click(*w, QStringLiteral("pb_salvar"));
    EXPECT_EQ(qz::gs_nombre_empresa, QStringLiteral("Comercializadora Renovada, S.A."));
    EXPECT_EQ(qz::gs_nit_empresa, QStringLiteral("1234567-9"));
    EXPECT_TRUE(w->close());
}

TEST_F(Empresas, EachCompanyTakesOneOfItsOwnCurrencies)
{
    // The other company keeps euros too, and has no currency yet: the warning's case.
    ASSERT_EQ(tr().execute(QStringLiteral("INSERT INTO monedas (idf_empresa, id_moneda, descripcion) VALUES (?, 'EUR', 'Euro')"), {otra}), 0);
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE empresas SET idf_moneda = NULL WHERE id_empresa = ?"), {otra}), 0);
    ASSERT_EQ(tr().commit(), 0);
    w_catalogo_base* w = abrir(QStringLiteral("w_empresas"));
    ASSERT_NE(w, nullptr);
    rt::DataWindow& dw = *w->dw_1();
    const struct {
        QString empresa;
        QStringList ofrecidas;
    } casos[] = {
        {demo, {QStringLiteral("Quetzal"), QStringLiteral("Dólar de los Estados Unidos")}},
        {otra, {QStringLiteral("Euro"), QStringLiteral("Quetzal"), QStringLiteral("Dólar de los Estados Unidos")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.empresa.toStdString());
        ASSERT_EQ(dw.set_row(fila_de(dw, QStringLiteral("id_empresa"), c.empresa)), 1);
        ASSERT_EQ(dw.set_column(QStringLiteral("idf_moneda")), 1);
        auto* lista = qobject_cast<QComboBox*>(dw.editor());
        ASSERT_NE(lista, nullptr);
        QStringList ofrecidas;
        for (int i = 0; i < lista->count(); ++i)
            ofrecidas << lista->itemText(i);
        EXPECT_EQ(ofrecidas, c.ofrecidas) << "only the row's own company's currencies";
    }
    EXPECT_EQ(dw.get_item_string(fila_de(dw, QStringLiteral("id_empresa"), demo), u"idf_moneda"), QStringLiteral("GTQ"));

    const int demo_fila = fila_de(dw, QStringLiteral("id_empresa"), demo);
    ASSERT_TRUE(escribir(dw, demo_fila, QStringLiteral("idf_moneda"), QStringLiteral("Dólar de los Estados Unidos")));
    ASSERT_TRUE(escribir(dw, fila_de(dw, QStringLiteral("id_empresa"), otra), QStringLiteral("idf_moneda"), QStringLiteral("Euro")));
    rt::testing::User::click(*w, QStringLiteral("pb_salvar"));
    EXPECT_EQ(texto(QStringLiteral("SELECT idf_moneda FROM empresas WHERE id_empresa = ?"), {otra}), QStringLiteral("EUR"));
    EXPECT_EQ(texto(QStringLiteral("SELECT idf_moneda FROM empresas WHERE id_empresa = ?"), {demo}), QStringLiteral("USD"));
    EXPECT_TRUE(w->close());
}

TEST_F(Empresas, CurrenciesOpenTheOpenCompanysCurrencyWindow)
{
    rt::Menu menu;
    menu.build(rt::MenuDefinition{QString(), {&menu_configuracion()}, {}});
    EXPECT_TRUE(menu.find(QStringLiteral("m_monedas"))->activate());
    auto* w = dynamic_cast<w_catalogo_base*>(rt::Window::find_open(QStringLiteral("w_monedas")));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->dw_1()->row_count(), contar(QStringLiteral("SELECT COUNT(*) FROM monedas WHERE idf_empresa = ?"), {demo}));
    EXPECT_GT(w->dw_1()->row_count(), 0);
    EXPECT_TRUE(w->close());
}
