#include "DwViewFixture.h"

#include "core/Decimal.h"
#include "dw/DwDefinition.h"
#include "dw/view/DataWindow.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QScrollBar>

namespace {

// A long report in print preview whose texts wrap: 400,000 rows make some 27,000 pages, which
// the preview counts behind the first one slice after slice.
const char* const k_largo = R"json({
  "name": "d_largo", "style": "tabular",
  "datawindow": { "print.paper.size": "1" },
  "columns": [ { "name": "cuenta", "type": "char(200)" }, { "name": "nombre", "type": "char(200)" },
               { "name": "rubro", "type": "char(200)" }, { "name": "monto", "type": "decimal(2)" } ],
  "bands": { "header": { "height": 80 }, "detail": { "height": 100 }, "summary": { "height": 80 },
             "footer": { "height": 0 } },
  "objects": [
    { "type": "column", "name": "cuenta", "band": "detail", "x": 0, "y": 0, "width": 600, "height": 64,
      "height.autosize": "yes" },
    { "type": "column", "name": "nombre", "band": "detail", "x": 650, "y": 0, "width": 300, "height": 64,
      "height.autosize": "yes" },
    { "type": "column", "name": "rubro", "band": "detail", "x": 1000, "y": 0, "width": 200, "height": 64,
      "height.autosize": "yes" },
    { "type": "column", "name": "monto", "band": "detail", "x": 1250, "y": 0, "width": 400, "height": 64,
      "format": "#,##0.00", "alignment": "1" }
  ]
})json";

} // namespace

// While the preview counts the pages below the one shown, its scroll range follows the count a
// few times a second rather than at every slice: each change repaints the scroll bar (and tells
// a screen reader), work on the window's thread that would otherwise grow with the report.
// Once every page is counted the range reaches the last one.
TEST(DwPageCounting, TheScrollRangeFollowsTheCountAFewTimesASecond)
{
    QString error;
    const auto def = rt::DwDefinition::from_json(QByteArray(k_largo), &error);
    ASSERT_TRUE(def) << error.toStdString();
    rt::DataWindow dw;
    dw.create(def);
    show_preview(dw);
    constexpr int filas = 400000;
    for (int i = 1; i <= filas; ++i)
        dw.store().data().append_retrieved({QStringLiteral("Cuenta %1 de gastos de la sucursal central").arg(i),
                                            QStringLiteral("Gastos de viaje y viáticos %1").arg(i),
                                            QStringLiteral("Rubro %1 de operación").arg(i % 97),
                                            rt::Value(rt::Decimal::from_scaled(i, 2))});

    QScrollBar* barra = dw.canvas()->verticalScrollBar();
    int cambios = 0;
    QObject::connect(barra, &QScrollBar::rangeChanged, [&] { ++cambios; });
    QElapsedTimer reloj;
    reloj.start();
    dw.changed(); // laid out anew: counted behind the first page
    ASSERT_TRUE(rt::testing::User::wait_until([&] { return dw.page_count_known(); }, 60000));
    const qint64 ms = reloj.elapsed();
    const int paginas = dw.page_count();
    ASSERT_GT(paginas, 1000);
    // One change a quarter second, the first and the last page's on top, and some slack for a
    // slow machine's timers (a change at every slice made about one each 15 ms).
    EXPECT_LE(cambios, ms / 250 + 4) << paginas << " pages counted in " << ms << " ms";

    // The range reaches the last page: nothing is left for a later refresh to add.
    const int maximo = barra->maximum();
    dw.canvas()->refresh();
    EXPECT_EQ(barra->maximum(), maximo);
    dw.scroll_to_row(filas);
    EXPECT_EQ(dw.current_page(), paginas);
}
