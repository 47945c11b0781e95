/*
 * Drives the catalogue window for withholding brackets through its widgets and checks the results
 * in the grid and in the database table. One test resizes the window and compares tab, grid and
 * close button with what the change should give. The other types bracket rows into the grid,
 * presses save, and looks either for the refusal's text or for one more row in the table. In that
 * second test the row count taken at the start is the reference for the later counts.
 */
#include "CatalogosDeEmpresa.h"

#include "catalogs/w_tablas_retencion_isr.h"
#include "core/Application.h"
#include "dw/view/DataWindow.h"
#include "testing/Answers.h"
#include "testing/User.h"
#include "win/Units.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabWidget>

using rt::testing::Answers;

namespace {

// Widgets report pixels, while the window and the grid measure in units, so a widget's size passes
// through here before the two are compared.
int unidades_x(int px) { return rt::Units::from_px_x(px); }
int unidades_y(int px) { return rt::Units::from_px_y(px); }

class TablasRetencionIsr : public CatalogosDeEmpresa {
protected:
    static w_tablas_retencion_isr* abrir_tablas()
    {
        // The cast gives null when the window is not of this class, so each test asserts the
        // pointer before using it.
        return dynamic_cast<w_tablas_retencion_isr*>(abrir(QStringLiteral("w_tablas_retencion_isr")));
    }
    std::int64_t tramos() { return contar(QStringLiteral("SELECT COUNT(*) FROM tablas_retencion_isr")); }
};

} // namespace

TEST_F(TablasRetencionIsr, TheTabFollowsTheWindowAndTheGridStaysWithinThePage)
{
    w_tablas_retencion_isr* w = abrir_tablas();
    ASSERT_NE(w, nullptr);
    rt::Application::process_posted();
    EXPECT_NEAR(w->dw_1()->x(), 5, 1); // units pass through pixels
    EXPECT_NEAR(w->dw_1()->y(), 5, 1);
    EXPECT_GT(w->dw_1()->height(), 300);

    const struct {
        const char* que;
        int mas_ancho;
        int mas_alto;
    } cambios[] = {{"wider", 400, 0}, {"taller", 0, 300}, {"smaller", -200, -150}};
    for (const auto& c : cambios) {
        SCOPED_TRACE(c.que);
        // Read anew on each pass because the changes add up: the smaller case starts from a window
        // already 400 wider and 300 taller.
        const int tab_ancho = unidades_x(w->tab_1()->width());
        const int tab_alto = unidades_y(w->tab_1()->height());
        w->resize(w->width() + c.mas_ancho, w->height() + c.mas_alto);
        rt::Application::process_posted();
        EXPECT_NEAR(unidades_x(w->tab_1()->width()), tab_ancho + c.mas_ancho, 8);
        EXPECT_NEAR(unidades_y(w->tab_1()->height()), tab_alto + c.mas_alto, 8);
        // The 10 is the 5 unit margin checked above, once on each side.
        EXPECT_NEAR(w->dw_1()->width(), unidades_x(w->tabpage_1()->width()) - 10, 8);
        EXPECT_NEAR(w->dw_1()->height(), unidades_y(w->tabpage_1()->height()) - 10, 8) << "no row out of reach";
        EXPECT_EQ(w->cb_cerrar()->geometry().right(), w->tab_1()->geometry().right()) << "the close button keeps the tab's edge";
    }
    EXPECT_TRUE(w->close());
}

TEST_F(TablasRetencionIsr, BracketsAreSavedAndUnsoundOnesRefused)
{
    w_tablas_retencion_isr* w = abrir_tablas();
    ASSERT_NE(w, nullptr);
    rt::DataWindow& dw = *w->dw_1();
    const std::int64_t antes = tramos();
    ASSERT_EQ(dw.row_count(), antes);
    const int simplificado = fila_de(dw, QStringLiteral("regimen"), QStringLiteral("Opcional simplificado sobre ingresos"));
    ASSERT_GT(simplificado, 0);
    EXPECT_EQ(dw.get_item_string(simplificado, QStringLiteral("porcentaje")).toDouble(), 5.0);

    const struct {
        const char* que;
        const char* desde;
        const char* hasta;
        const char* porcentaje;
        const char* motivo; // empty: saved
    } casos[] = {
        {"upper bound below the lower one", "1000.00", "500.00", "5", "el límite superior del tramo debe ser mayor que el inferior"},
        {"upper bound equal to the lower one", "1000.00", "1000.00", "5", "el límite superior del tramo debe ser mayor que el inferior"},
        {"120 %", "1000.00", "", "120", "el porcentaje debe estar entre 0 y 100"},
        {"the regime's lower bound twice", "0.01", "", "5", "Ya existe un tramo de retención de ISR"},
        {"a sound bracket", "0.01", "50000.00", "6.5", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        // An empty reason marks the one case to be saved. It also gets a regime of its own, so its
        // lower bound of 0.01 is accepted although the case before was refused for the same 0.01
        // under the existing regime.
        const bool nuevo_regimen = QString::fromUtf8(c.motivo).isEmpty();
        rt::testing::User::click(*w, QStringLiteral("pb_insertar"));
        // The new row goes in at the end, so the row count is also its number.
        const int fila = dw.row_count();
        ASSERT_TRUE(escribir(dw, fila, QStringLiteral("regimen"),
                             nuevo_regimen ? QStringLiteral("Régimen de prueba") : QStringLiteral("Opcional simplificado sobre ingresos")));
        ASSERT_TRUE(escribir(dw, fila, QStringLiteral("vigente_desde"), QStringLiteral("01/01/2025")));
        ASSERT_TRUE(escribir(dw, fila, QStringLiteral("desde"), QString::fromLatin1(c.desde)));
        if (*c.hasta) {
            ASSERT_TRUE(escribir(dw, fila, QStringLiteral("hasta"), QString::fromLatin1(c.hasta)));
        }
        ASSERT_TRUE(escribir(dw, fila, QStringLiteral("porcentaje"), QString::fromLatin1(c.porcentaje)));
        // The answer has to be queued before save is clicked. A box is expected only for a
        // refusal, so the sound case queues none.
        Answers usuario;
        if (!nuevo_regimen) {
            usuario.box(1);
        }
        rt::testing::User::click(*w, QStringLiteral("pb_salvar"));
        if (nuevo_regimen) {
            EXPECT_EQ(tramos(), antes + 1);
            EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM tablas_retencion_isr WHERE regimen = 'Régimen de prueba' "
                                            "AND porcentaje = 6.5 AND hasta = 50000 AND id_tabla_retencion_isr IS NOT NULL")),
                      1);
        } else {
            ASSERT_EQ(usuario.boxes().size(), 1);
            EXPECT_TRUE(usuario.boxes()[0].text.contains(QString::fromUtf8(c.motivo))) << usuario.boxes()[0].text.toStdString();
            EXPECT_EQ(tramos(), antes);
            EXPECT_EQ(dw.modified_count(), 1) << "the bracket stays to be mended";
            // The refused row is taken out so that the next case again finds exactly one modified
            // row.
            dw.delete_row(fila);
        }
    }
    EXPECT_TRUE(w->close());
}
