/*
 * Checks the catalogue that offers to fill itself with 22 generic accounts when the open company
 * has none. The question comes while the rows are retrieved, so a test queues its answer in
 * Answers before it opens the window. Accepted rows stay in the grid alone until the save. The
 * tests cover a yes, a refusal, and the cases where nothing may be asked: a catalogue that has
 * rows, and no company open.
 */
#include "CatalogosDeEmpresa.h"

#include "app/globals.h"
#include "catalogs/w_cuentas_cuadraticas.h"
#include "dw/view/DataWindow.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <gtest/gtest.h>

using rt::testing::Answers;

namespace {

const QString k_pregunta = QStringLiteral("Cargar las cuentas cuadráticas genéricas. ¿Desea hacerlo?");

class CuentasCuadraticas : public CatalogosDeEmpresa {
protected:
    std::int64_t cuentas(const QString& empresa)
    {
        return contar(QStringLiteral("SELECT COUNT(*) FROM cuentas_cuadraticas WHERE idf_empresa = ?"), {empresa});
    }
    static w_cuentas_cuadraticas* abrir_cuadraticas()
    {
        return dynamic_cast<w_cuentas_cuadraticas*>(abrir(QStringLiteral("w_cuentas_cuadraticas")));
    }
};

} // namespace

TEST_F(CuentasCuadraticas, AnEmptyCatalogueTakesTheGenericAccountsInOrderAndSavesThemForTheOpenCompany)
{
    w_cuentas_cuadraticas* w = nullptr;
    {
        Answers usuario;
        usuario.box(k_pregunta, 1);
        w = abrir_cuadraticas();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_EQ(usuario.boxes()[0].title, QStringLiteral("Confirme"));
    }
    rt::DataWindow& dw = *w->dw_1();
    ASSERT_EQ(dw.row_count(), 22);
    // Samples from both ends and the middle, so that a shifted or reordered list shows. DPRE and
    // CPRL share the short name 6100: only the code tells accounts apart.
    const struct {
        int fila;
        const char* codigo;
        const char* corto;
        const char* nombre;
    } muestras[] = {
        {1, "CCCL", "1010", "Cuentas por cobrar clientes locales"},
        {10, "DPRE", "6100", "Desembolso préstamos"},
        {11, "OTRI", "4999", "Otros ingresos"},
        {19, "CPRL", "6100", "Cuentas por pagar relacionadas locales"},
        {22, "OTRE", "9099", "Otros egresos"},
    };
    for (const auto& m : muestras) {
        SCOPED_TRACE(m.fila);
        EXPECT_EQ(dw.get_item_string(m.fila, QStringLiteral("id_cuenta_cuadratica")), QString::fromLatin1(m.codigo));
        EXPECT_EQ(dw.get_item_string(m.fila, QStringLiteral("nombre_corto")), QString::fromLatin1(m.corto));
        EXPECT_EQ(dw.get_item_string(m.fila, QStringLiteral("nombre")), QString::fromUtf8(m.nombre));
    }
    // Background mode 0 marks a row not yet stored and 1 a stored one; row 1 is read again after
    // the save to see it change.
    for (int fila = 1; fila <= 22; ++fila) {
        EXPECT_EQ(dw.get_item_string(fila, QStringLiteral("idf_empresa")), demo) << fila;
        EXPECT_EQ(fondo(dw, QStringLiteral("id_cuenta_cuadratica"), fila), QStringLiteral("0")) << "unsaved row " << fila;
    }
    EXPECT_EQ(cuentas(demo), 0) << "nothing stored before the save";

    // A row typed by hand belongs to the company too.
    rt::testing::User::click(*w, QStringLiteral("pb_insertar"));
    // The inserted row follows the 22 generic ones, hence row 23. The company is not typed, yet
    // the count of 23 for demo includes this row, so the insert must have filled it in.
    ASSERT_TRUE(escribir(dw, 23, QStringLiteral("id_cuenta_cuadratica"), QStringLiteral("PROP")));
    ASSERT_TRUE(escribir(dw, 23, QStringLiteral("nombre_corto"), QStringLiteral("7000")));
    ASSERT_TRUE(escribir(dw, 23, QStringLiteral("nombre"), QStringLiteral("Cuenta propia")));
    rt::testing::User::click(*w, QStringLiteral("pb_salvar"));
    EXPECT_EQ(dw.modified_count(), 0);
    EXPECT_EQ(cuentas(demo), 23);
    EXPECT_EQ(cuentas(otra), 0);
    EXPECT_EQ(fondo(dw, QStringLiteral("id_cuenta_cuadratica"), 1), QStringLiteral("1")) << "stored now";
    EXPECT_TRUE(w->close());

    // Reopened, the company's accounts are shown and nothing is offered.
    w = abrir_cuadraticas();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->dw_1()->row_count(), 23);
    EXPECT_TRUE(w->close());

    // The other company keeps its own list: the same codes are free there.
    qz::gs_empresa = otra;
    Answers usuario;
    usuario.box(k_pregunta, 1);
    w = abrir_cuadraticas();
    ASSERT_NE(w, nullptr);
    // Nothing is typed here: the 22 accepted rows are pending as they came, and the save stores
    // them beside the 23 of the demo company.
    rt::testing::User::click(*w, QStringLiteral("pb_salvar"));
    EXPECT_EQ(cuentas(otra), 22);
    EXPECT_EQ(cuentas(demo), 23);
    EXPECT_TRUE(w->close());
}

TEST_F(CuentasCuadraticas, DecliningLeavesTheGridEmptyAndTheNextRetrievalAsksAgain)
{
    // Both answers other than 1 count as a refusal, and each gets a freshly opened window.
    for (int respuesta : {2, 3}) {
        SCOPED_TRACE(respuesta);
        Answers usuario;
        usuario.box(k_pregunta, respuesta);
        w_cuentas_cuadraticas* w = abrir_cuadraticas();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->dw_1()->row_count(), 0);
        // One answer is queued before each of the three ways to the question: opening the window,
        // calling the load directly, and the retrieval event. A refused load returns -1.
        usuario.box(k_pregunta, respuesta);
        EXPECT_EQ(w->of_cargar_genericas(), -1);
        usuario.box(k_pregunta, respuesta);
        w->dw_1()->trigger_event(QStringLiteral("ue_dw_recuperar"));
        EXPECT_EQ(usuario.boxes().size(), 3);
        EXPECT_EQ(w->dw_1()->row_count(), 0);
        EXPECT_TRUE(w->close());
    }
    EXPECT_EQ(cuentas(demo), 0);
}

TEST_F(CuentasCuadraticas, ACatalogueWithRowsOrNoCompanyIsOfferedNothing)
{
    ejecutar(QStringLiteral("INSERT INTO cuentas_cuadraticas (idf_empresa, id_cuenta_cuadratica, nombre_corto, nombre) "
                            "VALUES (?, 'CCCL', '1010', 'Clientes locales')"),
             {demo});
    w_cuentas_cuadraticas* w = abrir_cuadraticas(); // an unexpected question fails the test
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->dw_1()->row_count(), 1);
    EXPECT_EQ(fondo(*w->dw_1(), QStringLiteral("id_cuenta_cuadratica"), 1), QStringLiteral("1"));
    // With a row already present the load returns 1 without asking and adds nothing, so 1 does not
    // mean that accounts were loaded.
    EXPECT_EQ(w->of_cargar_genericas(), 1);
    EXPECT_EQ(w->dw_1()->row_count(), 1);
    EXPECT_TRUE(w->close());

    qz::gs_empresa.clear();
    Answers usuario;
    // Without a company the window does not open at all. The single box is this message; a second
    // one would be the offer of generic accounts.
    usuario.box(QStringLiteral("Seleccione primero una empresa."), 1);
    EXPECT_EQ(abrir_cuadraticas(), nullptr);
    EXPECT_EQ(usuario.boxes().size(), 1) << "the generic accounts are not offered to no company";
}
