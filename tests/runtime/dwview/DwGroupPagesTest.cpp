#include "DwViewFixture.h"

#include "dw/DwDefinition.h"
#include "dw/DwRowsContext.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwLayout.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// One supplier per page: its heading again at the top of each page it goes on to, and the
// page header's "Página n de m" counting the supplier's pages. Heights in units, 4 to a pixel:
// a Letter page's body is 988 pixels, the heading and the trailer 20, a row 25, so a supplier
// of 76 rows fills two pages (heading and 38 rows each) and its trailer goes on to a third.
const char* const k_proveedores = R"json({
  "name": "d_proveedores", "style": "tabular",
  "datawindow": { "print.paper.size": "1" },
  "columns": [ { "name": "proveedor", "type": "char(20)" }, { "name": "factura", "type": "char(20)" },
               { "name": "monto", "type": "decimal(2)" } ],
  "bands": { "header": { "height": 80 }, "detail": { "height": 100 }, "summary": { "height": 80 },
             "footer": { "height": 0 } },
  "groups": [ { "by": [ "proveedor" ], "header.height": 80, "trailer.height": 80,
                "newpage": "yes", "header.repeat": "yes", "resetpagecount": "yes" } ],
  "objects": [
    { "type": "compute", "name": "pagina", "band": "header", "x": 0, "y": 0, "width": 1600, "height": 64,
      "expression": "'Página ' + string(page()) + ' de ' + string(pagecount())" },
    { "type": "compute", "name": "encabezado", "band": "header.1", "x": 0, "y": 0, "width": 1600, "height": 64,
      "expression": "'Proveedor ' + proveedor" },
    { "type": "column", "name": "factura", "band": "detail", "x": 0, "y": 0, "width": 600, "height": 64 },
    { "type": "column", "name": "monto", "band": "detail", "x": 700, "y": 0, "width": 400, "height": 64,
      "format": "#,##0.00", "alignment": "1" },
    { "type": "compute", "name": "subtotal", "band": "trailer.1", "x": 0, "y": 0, "width": 1100, "height": 64,
      "expression": "'Total de ' + proveedor + ': ' + string(sum(monto for group 1), '#,##0.00')" },
    { "type": "text", "name": "t_final", "band": "summary", "x": 0, "y": 0, "width": 600, "height": 64,
      "text": "Fin del reporte" }
  ]
})json";

class DwGroupPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        def = rt::DwDefinition::from_json(QByteArray(k_proveedores), &error);
        ASSERT_TRUE(def) << error.toStdString();
        dw.create(def);
        dw.widget()->resize(700, 500);
        dw.widget()->show();
        // A: 3 rows, one page; B: 76 rows, three pages (the last with only its trailer);
        // C: 1 row, one page, with the summary.
        for (const auto& [proveedor, filas] : {std::pair{"A", 3}, {"B", 76}, {"C", 1}})
            for (int i = 1; i <= filas; ++i)
                dw.store().data().append_retrieved({QString::fromLatin1(proveedor),
                                                    QStringLiteral("F-%1%2").arg(QLatin1String(proveedor)).arg(i),
                                                    rt::Value(rt::Decimal::from_scaled(100 * i, 2))});
        dw.changed();
    }
    // The texts of an object on a page, in the order drawn.
    QStringList texts(const rt::DwLayout& l, int page, const rt::ExprContext& ctx, const QString& object)
    {
        QStringList out;
        for (const rt::DwPrimitive& p : l.page_primitives(page, rt::DwLayout::paper(dw.definition()), ctx, {}))
            if (p.object == object)
                out << p.text;
        return out;
    }

    std::shared_ptr<rt::DwDefinition> def;
    rt::DataWindow dw;
};

} // namespace

TEST_F(DwGroupPages, EachGroupBeginsAPageRepeatsItsHeadingAndCountsItsOwnPages)
{
    struct Expected {
        QString proveedor;
        int first_row, last_row; // 0: a page without a row's detail
        QString pagina;
        bool trailer, summary;
    } const expected[] = {
        {"A", 1, 3, "Página 1 de 1", true, false},   {"B", 4, 41, "Página 1 de 3", false, false},
        {"B", 42, 79, "Página 2 de 3", false, false}, {"B", 0, 0, "Página 3 de 3", true, false},
        {"C", 80, 80, "Página 1 de 1", true, true},
    };
    // The preview counts and places its pages lazily; printing places them all at once. Both
    // come to the same pages, and a page drawn before the rest are counted knows its group's.
    dw.modify(QStringLiteral("DataWindow.Print.Preview=yes"));
    const rt::DwLayout& preview = dw.layout();
    const auto preview_ctx = dw.rows_context(&preview);
    while (preview.page_count() < 2 && !preview.count_pages(0)) {
    }
    ASSERT_LT(preview.page_count(), 4) << "counted no further than asked";
    EXPECT_EQ(texts(preview, 1, *preview_ctx, QStringLiteral("pagina")), QStringList{"Página 1 de 3"});
    preview.count_pages();
    const auto printed = dw.paged_layout();
    const auto printed_ctx = dw.rows_context(printed.get());
    for (const auto& [name, l, ctx] : {std::tuple{"preview", &preview, preview_ctx.get()},
                                       std::tuple{"printed", static_cast<const rt::DwLayout*>(printed.get()), printed_ctx.get()}}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(l->page_count(), 5);
        for (int page = 0; page < 5; ++page) {
            SCOPED_TRACE(page + 1);
            const Expected& e = expected[page];
            EXPECT_EQ(l->page(page).first_row, e.first_row);
            EXPECT_EQ(l->page(page).last_row, e.last_row);
            EXPECT_EQ(texts(*l, page, *ctx, QStringLiteral("pagina")), QStringList{e.pagina});
            EXPECT_EQ(texts(*l, page, *ctx, QStringLiteral("encabezado")), QStringList{"Proveedor " + e.proveedor})
                << "the heading once, at the top";
            EXPECT_EQ(l->page(page).body.front().band, l->band_index(QStringLiteral("header.1")));
            EXPECT_EQ(texts(*l, page, *ctx, QStringLiteral("subtotal")).size(), e.trailer ? 1 : 0);
            EXPECT_EQ(texts(*l, page, *ctx, QStringLiteral("t_final")).size(), e.summary ? 1 : 0);
        }
    }
    // Outside a page being drawn an expression of a row sees its detail's page.
    EXPECT_EQ(dw.describe(QStringLiteral("Evaluate('page()', 60)")), QStringLiteral("2"));
    EXPECT_EQ(dw.describe(QStringLiteral("Evaluate('pagecount()', 60)")), QStringLiteral("3"));

    // The PDF has the same pages and says the same.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("proveedores.pdf"));
    ASSERT_EQ(dw.save_as(path, rt::DataWindow::PDF), 1);
    for (int page = 0; page < 5; ++page) {
        const QString n = QString::number(page + 1);
        const QString text = run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n, path,
                                                                QStringLiteral("-")});
        EXPECT_TRUE(text.contains(expected[page].pagina)) << n.toStdString();
        EXPECT_TRUE(text.contains("Proveedor " + expected[page].proveedor)) << n.toStdString();
    }
    EXPECT_TRUE(run_tool(QStringLiteral("pdfinfo"), {path}).contains(QRegularExpression(QStringLiteral("Pages:\\s+5\\n"))));
}

// Without the keys the groups run on, the heading shows once and the pages count the report.
TEST_F(DwGroupPages, WithoutTheKeysGroupsShareThePagesAndThePagesCountTheReport)
{
    auto plain = def->clone();
    plain->groups[0].newpage = false;
    plain->groups[0].reset_page_count = false;
    plain->bands[QStringLiteral("header.1")].remove(QStringLiteral("repeat"));
    dw.create(plain);
    for (int i = 1; i <= 80; ++i)
        dw.store().data().append_retrieved({QStringLiteral("%1").arg(i <= 3 ? "A" : i <= 79 ? "B" : "C"),
                                            QStringLiteral("F%1").arg(i), rt::Value(rt::Decimal::from_scaled(i, 2))});
    dw.changed();
    const auto l = dw.paged_layout();
    const auto ctx = dw.rows_context(l.get());
    ASSERT_EQ(l->page_count(), 3);
    EXPECT_EQ(l->page(0).first_row, 1);
    QStringList headings, pages;
    for (int page = 0; page < 3; ++page) {
        headings += texts(*l, page, *ctx, QStringLiteral("encabezado"));
        pages += texts(*l, page, *ctx, QStringLiteral("pagina"));
    }
    EXPECT_EQ(headings, (QStringList{"Proveedor A", "Proveedor B", "Proveedor C"}));
    EXPECT_EQ(pages, (QStringList{"Página 1 de 3", "Página 2 de 3", "Página 3 de 3"}));
}
