/*
 * Lays out rows whose rectangle takes its x, width and brush colour from expressions, then checks
 * the drawn geometry rather than the expressions' values. The fixture loads four amounts, and a
 * helper repaints and gathers each row's bar and colour. The test compares the bars with each
 * other, on screen and in preview, and again after an edit.
 */
#include "dw/DwDefinition.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwCanvas.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMap>

namespace {

// A rectangle whose x and width are expressions of the row: a bar of the row's amount over the
// largest amount, from an axis at x=1000, negatives to its left.
const char* const k_barras = R"json({
  "name": "d_barras", "style": "tabular",
  "columns": [ { "name": "monto", "type": "decimal(2)" } ],
  "bands": { "header": { "height": 0 }, "detail": { "height": 60 } },
  "objects": [
    { "type": "rectangle", "name": "barra", "band": "detail", "y": 8, "height": 44,
      "x": "1000\tif(monto < 0, 1000 - abs(monto) / max(abs(monto) for all) * 800, 1000)",
      "width": "0\tabs(monto) / max(abs(monto) for all) * 800",
      "brush.color": "255\tif(monto < 0, 255, 16711680)" }
  ]
})json";

class DwExpressionGeometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        auto def = rt::DwDefinition::from_json(QByteArray(k_barras), &error);
        ASSERT_TRUE(def) << error.toStdString();
        dw.create(def);
        for (const char* m : {"250.00", "-125.00", "0.00", "500.00"})
            dw.store().data().append_retrieved({rt::Value(*rt::Decimal::parse(QString::fromLatin1(m)))});
        dw.changed();
        dw.widget()->resize(900, 400);
        dw.widget()->show();
    }
    QMap<int, QRectF> barras()
    {
        dw.canvas()->viewport()->repaint();
        QMap<int, QRectF> out;
        colores.clear();
        for (const rt::DwPrimitive& p : dw.canvas()->shown_primitives())
            if (p.object == QLatin1String("barra") && p.row > 0) {
                // Keyed by row, so a second primitive for the same row would replace the first:
                // the map's size counts rows, not primitives.
                out.insert(p.row, p.rect);
                colores.insert(p.row, p.brush);
            }
        return out;
    }
    // Refilled by each barras() call, so it describes the view last painted.
    QMap<int, QColor> colores;

    rt::DataWindow dw;
};

TEST_F(DwExpressionGeometry, XAndWidthFollowTheRowOnScreenAndInPreview)
{
    for (const char* vista : {"no", "yes"}) {
        SCOPED_TRACE(vista);
        dw.modify(QStringLiteral("DataWindow.Print.Preview=%1").arg(QString::fromLatin1(vista)));
        const QMap<int, QRectF> b = barras();
        // Needed before indexing: on a const QMap a missing row gives an empty rectangle, which
        // would pass the zero-width check of row 3.
        ASSERT_EQ(b.size(), 4);
        const double entero = b[4].width(); // the largest amount
        ASSERT_GT(entero, 50);
        EXPECT_NEAR(b[1].width(), entero / 2, 1.0);
        EXPECT_NEAR(b[2].width(), entero / 4, 1.0);
        EXPECT_NEAR(b[3].width(), 0, 1.0);
        // The axis is read from a positive bar, so the checks need no view's scale or margins.
        const double eje = b[1].left();
        EXPECT_NEAR(b[4].left(), eje, 1.0);
        // For -125 of 500, x is 1000 - 0.25 * 800 = 800 and the width 200, so the right edge falls
        // on 1000.
        EXPECT_NEAR(b[2].right(), eje, 1.0) << "the negative ends at the axis";
        EXPECT_LT(b[2].left(), eje - 10);
        EXPECT_NE(colores[2], colores[1]) << "colour by expression too";
    }
    // A change of amount moves the bar.
    dw.set_item(2, u"monto", rt::Value(*rt::Decimal::parse(QStringLiteral("-500.00"))));
    // Still in preview, the loop's last view; abs(-500) equals the largest amount, so both bars
    // are 800 units wide.
    const QMap<int, QRectF> b = barras();
    EXPECT_NEAR(b[2].width(), b[4].width(), 1.0);
}

} // namespace
