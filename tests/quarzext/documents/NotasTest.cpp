/*
 * Works the financial-statement notes window as a user would, through its cells and its button
 * bar, and compares the result with the table behind it. Two notes are typed, a save with a
 * repeated number is refused, the corrected save goes through, and the window is opened again to
 * read the notes from the database. The last opening is under the other company, which must see
 * none.
 */
#include "LibrosDeDocumentos.h"

#include "core/Application.h"
#include "db/Transaction.h"
#include "documents/w_documentos_contables_notas.h"
#include "dw/view/DataWindow.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_barra_de_botones.h"
#include "support/celdas.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <QComboBox>

namespace {

class Notas : public LibrosDeDocumentos {
protected:
    // Gives null when the window does not open or is of another type, so callers assert on the
    // result before using it.
    static w_documentos_contables_notas* abrir()
    {
        return dynamic_cast<w_documentos_contables_notas*>(rt::Window::open(QStringLiteral("w_documentos_contables_notas")));
    }
    static void pulsar(w_documentos_contables_notas& w, const char* boton)
    {
        rt::testing::User::click(w.uo_barra()->boton(QString::fromLatin1(boton)));
        // Runs what the click posted, so the caller sees the button's finished effect.
        rt::Application::process_posted();
    }
};

} // namespace

TEST_F(Notas, NotesOfTheYearAreSavedAndReadBackAndADuplicateNumberSavesNothing)
{
    w_documentos_contables_notas* w = abrir();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->title(), QStringLiteral("Notas a los estados financieros - Demostración"));
    EXPECT_EQ(w->ddlb_ano()->currentText(), QStringLiteral("Año fiscal %1").arg(ano));
    rt::DataWindow& dw = *w->dw_1();
    EXPECT_EQ(dw.row_count(), 0);

    for (const char* titulo : {"Políticas contables", "Efectivo"}) {
        pulsar(*w, "pb_insertar");
        // The inserted row becomes the current one, which is how the test learns where to type.
        const int fila = dw.get_row();
        EXPECT_TRUE(escribir_en_celda(dw, fila, QStringLiteral("titulo"), QString::fromUtf8(titulo)));
        EXPECT_TRUE(escribir_en_celda(dw, fila, QStringLiteral("texto"), QStringLiteral("Texto de la nota ") + QString::fromUtf8(titulo)));
    }
    // The cell is typed with the account's number and name, yet what is stored is the account's
    // key, as the comparison with caja after reopening shows.
    EXPECT_TRUE(escribir_en_celda(dw, 2, QStringLiteral("idf_cuenta_contable"), QStringLiteral("1.1.01.01.001 Caja general")));
    EXPECT_EQ(dw.get_item(2, u"numero").int_or(0), 2) << "numbered after the last";

    // The same number twice: said in Spanish, and nothing is stored.
    EXPECT_TRUE(escribir_en_celda(dw, 2, QStringLiteral("numero"), QStringLiteral("1")));
    {
        // Scoped to this one save, so the expected message box belongs to the refused attempt and
        // not to the later good one.
        rt::testing::Answers usuario;
        usuario.box(QStringLiteral("La nota número 1 está dos veces en el año. Cada nota lleva su propio número; no se guardó "
                                   "ningún cambio."),
                    1);
        pulsar(*w, "pb_salvar");
    }
    // Zero, not one: the first note was valid by itself, but the save is all or nothing.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM notas_estados_financieros")), 0);

    // The same window goes on after the refusal: both rows are still there, and correcting the
    // number is enough to save them.
    EXPECT_TRUE(escribir_en_celda(dw, 2, QStringLiteral("numero"), QStringLiteral("2")));
    pulsar(*w, "pb_salvar");
    EXPECT_TRUE(w->close());
    rt::Application::process_posted();

    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM notas_estados_financieros n JOIN periodos_anuales a "
                                    "ON a.id_periodo_anual = n.idf_periodo_anual WHERE n.idf_empresa = ? AND a.ano = ?"),
                     {demo, std::int16_t(ano)}),
              2);
    w = abrir();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->dw_1()->row_count(), 2);
    EXPECT_EQ(w->dw_1()->get_item_string(1, u"titulo"), QStringLiteral("Políticas contables"));
    EXPECT_EQ(w->dw_1()->get_item_string(2, u"texto"), QStringLiteral("Texto de la nota Efectivo"));
    EXPECT_EQ(w->dw_1()->get_item_string(2, u"idf_cuenta_contable"), caja);
    EXPECT_TRUE(w->close());

    // Another company's notes stay apart: they see none of these.
    qz::gs_empresa = otra;
    // The company is read when the window opens, so changing the global beforehand is what
    // switches the notes shown.
    w = abrir();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->dw_1()->row_count(), 0);
    EXPECT_TRUE(w->close());
}
