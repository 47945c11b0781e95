#include "DwViewFixture.h"

#include "dw/DwDefinition.h"
#include "dw/DwRowsContext.h"
#include "dw/DwStringPool.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwCanvas.h"
#include "dw/view/DwLayout.h"
#include "dw/view/DwTextWrap.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

namespace {

// A code, a text that wraps and an amount; a page footer counting the pages.
const char* const k_ajuste = R"json({
  "name": "d_ajuste", "style": "tabular",
  "datawindow": { "print.paper.size": "1" },
  "columns": [ { "name": "codigo", "type": "char(10)" }, { "name": "texto", "type": "char(500)" },
               { "name": "monto", "type": "decimal(2)" } ],
  "bands": { "header": { "height": 80 }, "detail": { "height": 64 }, "summary": { "height": 0 },
             "footer": { "height": 64 } },
  "objects": [
    { "type": "text", "name": "t_titulo", "band": "header", "x": 0, "y": 8, "width": 600, "height": 64,
      "text": "Un título de página que no cabe en su ancho y no crece", "height.autosize": "yes" },
    { "type": "column", "name": "codigo", "band": "detail", "x": 0, "y": 0, "width": 300, "height": 64 },
    { "type": "column", "name": "texto", "band": "detail", "x": 320, "y": 0, "width": 600, "height": 64,
      "height.autosize": "yes" },
    { "type": "column", "name": "monto", "band": "detail", "x": 940, "y": 0, "width": 400, "height": 64,
      "format": "#,##0.00", "alignment": "1" },
    { "type": "compute", "name": "pagina", "band": "footer", "x": 0, "y": 0, "width": 1300, "height": 64,
      "expression": "'Página ' + string(page()) + ' de ' + string(pagecount())" }
  ]
})json";

const QString k_palabra_larga = QStringLiteral("Supercalifragilisticoespialidoso-sin-espacios-que-no-cabe");
const QString k_frase = QStringLiteral("Pago de la factura 4521 del proveedor de servicios de limpieza y mantenimiento");

class DwWrap : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        auto def = rt::DwDefinition::from_json(QByteArray(k_ajuste), &error);
        ASSERT_TRUE(def) << error.toStdString();
        dw.create(def);
        dw.widget()->resize(700, 500);
        dw.widget()->show();
    }
    void add(const QString& codigo, const QString& texto)
    {
        dw.store().data().append_retrieved({codigo, texto, rt::Value(rt::Decimal::from_scaled(123456, 2))});
    }
    // The texts drawn for the wrapping column, by row, from every page of the preview.
    QMap<int, rt::DwPrimitive> drawn_texts()
    {
        const rt::DwLayout& l = dw.layout();
        const auto ctx = dw.rows_context(&l);
        QMap<int, rt::DwPrimitive> out;
        for (int page = 0; page < l.page_count(); ++page)
            for (const rt::DwPrimitive& p : l.page_primitives(page, rt::DwLayout::paper(dw.definition()), *ctx, {}))
                if (p.object == QLatin1String("texto"))
                    out.insert(p.row, p);
        return out;
    }

    rt::DataWindow dw;
};

} // namespace

// A text is measured at one width, exactly: what fits stays one line, a letter more wraps.
TEST(DwTextWrap, BreaksAtSpacesAndInsideAWordTooLongAndKeepsEveryLetter)
{
    QFont font = QApplication::font();
    font.setPointSizeF(9);
    const QString exacta = QStringLiteral("Caja y bancos");
    const rt::DwTextWrap at_width(font, rt::DwTextWrap(font, 1000).advance(exacta));
    EXPECT_EQ(at_width.wrap(exacta), QStringList{exacta}) << "a text exactly as wide as the column";
    EXPECT_EQ(at_width.wrap(exacta + u'.').size(), 2);
    EXPECT_EQ(at_width.wrap(QString()), QStringList{QString()}) << "an empty text is one empty line";

    const rt::DwTextWrap narrow(font, 120);
    struct Case {
        QString text;
        QString joiner; // what stood between two lines: the space it broke at, or nothing
    } cases[] = {
        {k_frase, QStringLiteral(" ")},
        {k_palabra_larga, QString()},
        {QStringLiteral("Depreciación acumulada de vehículos, año 2024, señor Muñoz"), QStringLiteral(" ")},
        {QStringLiteral("Texto con signos de otra escritura: 会计 凭证 摘要 说明 文字"), QStringLiteral(" ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QStringList lines = narrow.wrap(c.text);
        EXPECT_GT(lines.size(), 1);
        for (const QString& line : lines) {
            // Within the pixel the layout keeps free: Qt's shaping of other scripts kerns.
            EXPECT_LE(narrow.advance(line), narrow.width() + 1) << line.toStdString();
            EXPECT_FALSE(line.startsWith(u' ') || line.endsWith(u' ')) << line.toStdString();
        }
        if (c.joiner.isEmpty())
            EXPECT_EQ(lines.join(QString()), c.text);
        else
            EXPECT_EQ(QString(lines.join(QString())).remove(u' '), QString(c.text).remove(u' '));
    }
    EXPECT_EQ(narrow.wrap(QStringLiteral("Primera\nSegunda")), (QStringList{"Primera", "Segunda"})) << "a line feed";
}

// Counting a text's lines (for the pages' count) gives as many as wrapping it (for drawing).
TEST(DwTextWrap, CountsTheLinesItWraps)
{
    QFont font = QApplication::font();
    font.setPointSizeF(9);
    const rt::DwTextWrap narrow(font, 120);
    for (const QString& text :
         {QString(), k_frase, k_palabra_larga, QStringLiteral("Primera\r\nSegunda\n\nCuarta"), QStringLiteral("  \t espacios   al final   "),
          QStringLiteral("Depreciación acumulada de vehículos, año 2024, señor Muñoz"),
          QStringLiteral("Texto con signos de otra escritura: 会计 凭证 摘要 说明 文字"), QStringLiteral("Corto")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(narrow.line_count(text), narrow.wrap(text).size());
        EXPECT_EQ(narrow.line_count(text), narrow.wrap(text).size()) << "counted again";
    }
    // Every length of a sentence, across the width where one line becomes two.
    for (qsizetype n = 1; n <= k_frase.size(); ++n) {
        const QString text = k_frase.first(n);
        EXPECT_EQ(narrow.line_count(text), narrow.wrap(text).size()) << text.toStdString();
    }
    // Counted by their numbers in a pool: the same number in another pool, or in this one once
    // cleared, is another text.
    const QStringList texts = {k_frase, QStringLiteral("Corto"), k_palabra_larga, QString(), QStringLiteral(""), QStringLiteral("Primera\nSegunda")};
    rt::DwStringPool pool;
    rt::DwStringPool other;
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < 2 * texts.size(); ++k) {
            const QString& text = texts[(round == 0 ? k : texts.size() - 1 - k % texts.size()) % texts.size()];
            for (rt::DwStringPool* p : {&pool, &other}) {
                const std::uint32_t n = p->intern(text);
                EXPECT_EQ(narrow.line_count(p->at(n), p->serial(), n), narrow.wrap(text).size()) << text.toStdString();
            }
        }
        pool.clear();
    }
}

// Each row's height is its wrapped text's; the page's header does not grow; the other columns
// keep their places; the screen's rows are the preview's.
TEST_F(DwWrap, RowsGrowToTheirWrappedTextAndTheHeaderKeepsItsHeight)
{
    struct Case {
        const char* name;
        QString text;
        bool wraps;
    } cases[] = {
        {"vacío", QString(), false},
        {"corto", QStringLiteral("Caja"), false},
        {"frase", k_frase, true},
        {"palabra larga", k_palabra_larga, true},
    };
    for (const Case& c : cases)
        add(QString::fromLatin1(c.name), c.text);
    dw.changed();
    const rt::DwLayout& screen = dw.layout();
    const double single = screen.band_height(rt::DwLayout::Detail);
    std::vector<double> screen_heights;
    for (int row = 1; row <= 4; ++row)
        screen_heights.push_back(screen.detail_of(row)->height);

    dw.modify(QStringLiteral("DataWindow.Print.Preview=yes"));
    const QMap<int, rt::DwPrimitive> texts = drawn_texts();
    ASSERT_EQ(texts.size(), 4);
    for (int row = 1; row <= 4; ++row) {
        const Case& c = cases[row - 1];
        SCOPED_TRACE(c.name);
        const rt::DwPrimitive& p = texts[row];
        EXPECT_EQ(p.text, c.text) << "the row's text stays whole for whoever reads it";
        EXPECT_EQ(p.lines.size() > 1, c.wraps);
        const double height = dw.layout().detail_of(row)->height;
        const double lines = std::max<double>(1, double(p.lines.size()));
        EXPECT_DOUBLE_EQ(height, single + (lines - 1) * p.line_height);
        EXPECT_DOUBLE_EQ(p.rect.height(), height) << "the text's box grows with its band";
        EXPECT_DOUBLE_EQ(screen_heights[size_t(row - 1)], height) << "the same row height on screen";
        if (c.wraps) {
            const rt::DwTextWrap measure(p.font, 1000);
            for (const QString& line : p.lines)
                EXPECT_LE(measure.advance(line), p.rect.width() - 4) << line.toStdString();
        }
    }
    const rt::DwLayout& l = dw.layout();
    EXPECT_EQ(l.band_height(rt::DwLayout::Header), 20) << "80 units: the header does not grow";
    const auto ctx = dw.rows_context(&l);
    QList<rt::DwPrimitive> header;
    l.band_primitives(rt::DwLayout::Header, 1, QPointF(), *ctx, {}, header);
    ASSERT_EQ(header.size(), 1);
    EXPECT_TRUE(header.first().lines.isEmpty());

    // Switched off by Modify, every row is one line high again.
    EXPECT_EQ(dw.describe(QStringLiteral("texto.height.autosize")), QStringLiteral("yes"));
    ASSERT_EQ(dw.modify(QStringLiteral("texto.height.autosize=no")), QString());
    for (int row = 1; row <= 4; ++row)
        EXPECT_DOUBLE_EQ(dw.layout().detail_of(row)->height, single) << row;
}

// Hundreds of rows, one in three long: the preview's pages are the PDF's, row by row, also on
// the export's own sheet (Legal, taller than the Letter the preview shows); no row is split at a
// page's foot; every line of a wrapped text is in the PDF.
TEST_F(DwWrap, PreviewAndPdfBreakThePagesAtTheSameRows)
{
    for (int i = 1; i <= 240; ++i)
        add(QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')),
            i % 3 == 0 ? k_frase : i % 7 == 0 ? k_palabra_larga : QStringLiteral("Línea %1").arg(i));
    dw.changed();
    dw.modify(QStringLiteral("DataWindow.Print.Preview=yes"));
    dw.modify(QStringLiteral("DataWindow.Export.PDF.NativeOptions.CustomSize=5"));
    const rt::DwLayout& preview = dw.layout();
    preview.count_pages(); // the preview counts its pages between events
    ASSERT_GT(preview.page_count(), 2);
    const double body = preview.body_height(rt::DwLayout::paper(dw.definition()));
    for (int page = 0; page < preview.page_count(); ++page)
        for (const rt::DwLayout::Placement& pl : preview.page(page).body)
            EXPECT_LE(pl.y + pl.height, body + 0.01) << "row " << pl.row << " split at the foot of page " << page + 1;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ajuste.pdf"));
    ASSERT_EQ(dw.save_as(path, rt::DataWindow::PDF), 1);
    QString pages, size;
    for (const QString& line : run_tool(QStringLiteral("pdfinfo"), {path}).split(u'\n')) {
        if (line.startsWith(QLatin1String("Pages:")))
            pages = line.mid(6).trimmed();
        if (line.startsWith(QLatin1String("Page size:")))
            size = line.mid(10).trimmed();
    }
    EXPECT_EQ(pages, QString::number(dw.page_count()));
    EXPECT_TRUE(size.startsWith(QLatin1String("612 x 1008"))) << "a Legal sheet: " << size.toStdString();
    // Each page of the PDF holds the rows the preview put on it, and the lines it broke.
    const QMap<int, rt::DwPrimitive> texts = drawn_texts();
    for (int page = 0; page < preview.page_count(); ++page) {
        const QString n = QString::number(page + 1);
        const QString text = run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n,
                                                                QStringLiteral("-layout"), path, QStringLiteral("-")});
        const int first = preview.page(page).first_row, last = preview.page(page).last_row;
        EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de %2").arg(n).arg(preview.page_count())));
        EXPECT_TRUE(text.contains(QStringLiteral("R%1").arg(first, 3, 10, QLatin1Char('0')))) << "page " << n.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("R%1").arg(last, 3, 10, QLatin1Char('0')))) << "page " << n.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("R%1").arg(last + 1, 3, 10, QLatin1Char('0')))) << "page " << n.toStdString();
        for (int row = first; row <= last; ++row)
            for (const QString& line : texts[row].lines)
                EXPECT_TRUE(text.contains(line)) << "row " << row << ": " << line.toStdString();
    }
}

// A click on the second line of a tall row is on that row.
TEST_F(DwWrap, AClickOnAWrappedLineIsOnItsRow)
{
    add(QStringLiteral("A"), k_frase);
    add(QStringLiteral("B"), QStringLiteral("Caja"));
    dw.changed();
    const rt::DwLayout::Placement* tall = dw.layout().detail_of(1);
    ASSERT_TRUE(tall);
    ASSERT_GT(tall->height, 30);
    const double header = dw.layout().band_height(rt::DwLayout::Header);
    const QPoint second_line(200, int(header + tall->y + tall->height - 6));
    EXPECT_EQ(dw.canvas()->hit(second_line).row, 1);
    EXPECT_EQ(dw.canvas()->hit(QPoint(200, int(header + tall->y + tall->height + 6))).row, 2);
}
