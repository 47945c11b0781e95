#include "CupsPdfPrivado.h"
#include "DwViewFixture.h"

#include "dw/DwBuffer.h"
#include "dw/view/DwLayout.h"
#include "testing/Answers.h"
#include "win/PrinterSetup.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcessEnvironment>
#include <QPrinter>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The sample report: two classes of accounts, a group header and trailer per class, a page
// footer "Página n de m" and a summary.
class DwReport : public DwViewTest {
protected:
    void SetUp() override
    {
        show("d_prueba_reporte", 700, 600);
        ASSERT_TRUE(dir.isValid());
    }

    void fill(int per_class)
    {
        rt::DwBuffer& data = dw->store().data();
        for (const char* clase : {"Activo", "Pasivo"})
            for (int i = 1; i <= per_class; ++i)
                data.append_retrieved({QString::fromLatin1(clase), QStringLiteral("%1%2").arg(clase[0]).arg(i, 3, 10, QLatin1Char('0')),
                                       QStringLiteral("Cuenta %1").arg(i), rt::Decimal::from_scaled(123456 + i, 2)});
        dw->changed();
    }

    static QString pdf_text(const QString& path) { return run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}); }
    static QString pdf_info(const QString& path, const char* field)
    {
        for (const QString& line : run_tool(QStringLiteral("pdfinfo"), {path}).split(u'\n'))
            if (line.startsWith(QLatin1String(field)))
                return line.mid(line.indexOf(u':') + 1).trimmed();
        return {};
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(DwReport, PreviewPagesZoomAndRulers)
{
    fill(70); // 140 rows, two groups: three Letter pages
    EXPECT_EQ(dw->modify(QStringLiteral("DataWindow.Print.Preview=yes")), QString());
    EXPECT_EQ(dw->modify(QStringLiteral("DataWindow.Print.preview.zoom=65")), QString());
    EXPECT_EQ(dw->modify(QStringLiteral("datawindow.print.preview.rulers=yes")), QString());
    EXPECT_EQ(dw->describe(QStringLiteral("DataWindow.Print.Preview DataWindow.Print.preview.zoom datawindow.print.preview.rulers")),
              QStringLiteral("yes\n65\nyes"));
    EXPECT_TRUE(dw->canvas()->preview());
    EXPECT_EQ(dw->canvas()->zoom(), 65);

    EXPECT_EQ(dw->page_count(), 3);
    EXPECT_EQ(dw->current_page(), 1);
    EXPECT_EQ(dw->describe(QStringLiteral("Evaluate('pagecount()', 1) Evaluate('page()', 1) Evaluate('page()', 140)")),
              QStringLiteral("3\n1\n3"));
    EXPECT_EQ(dw->first_row_on_page(), 1);
    const int last_on_first = dw->last_row_on_page();
    EXPECT_GT(last_on_first, 40);

    EXPECT_EQ(dw->scroll_next_page(), 1);
    EXPECT_EQ(dw->current_page(), 2);
    EXPECT_EQ(dw->describe(QStringLiteral("datawindow.firstrowonpage")), QString::number(last_on_first + 1));
    EXPECT_EQ(dw->scroll_to_row(9999999), 1);
    EXPECT_EQ(dw->current_page(), 3);
    EXPECT_EQ(dw->describe(QStringLiteral("datawindow.lastrowonpage")), QStringLiteral("140"));
    dw->scroll_next_page();
    EXPECT_EQ(dw->current_page(), 3) << "the last page stays";
    dw->scroll_prior_page();
    dw->scroll_prior_page();
    dw->scroll_prior_page();
    EXPECT_EQ(dw->current_page(), 1) << "the first page stays";

    // Changing the zoom keeps the page being read.
    dw->scroll_next_page();
    dw->modify(QStringLiteral("DataWindow.Print.preview.zoom=150"));
    EXPECT_EQ(dw->current_page(), 2);

    // A click on a row of the preview names the row, as bookmark mode needs.
    int clicked_row = -1;
    dw->set_script(QStringLiteral("clicked"), [&](const rt::Args& a) {
        clicked_row = int(a.value(2).int_or(-1));
        return rt::Value();
    });
    dw->modify(QStringLiteral("DataWindow.Print.preview.zoom=100"));
    dw->scroll_to_row(1);
    click_at(User::object(*dw, QStringLiteral("nombre"), 3));
    EXPECT_EQ(clicked_row, 3);

    // Preview off: the screen shows rows again, the printed pages stay three.
    dw->modify(QStringLiteral("DataWindow.Print.Preview=no"));
    EXPECT_FALSE(dw->canvas()->preview());
    EXPECT_EQ(dw->page_count(), 3);
}

TEST_F(DwReport, PdfHoldsThePagesAsPrintedOnTheDefinitionsPaper)
{
    fill(70);
    // Letters a font may join into one glyph are found as they are written.
    dw->set_item(1, u"nombre", QStringLiteral("Saldo final de la oficina"));
    const QString letter = dir.filePath(QStringLiteral("carta.pdf"));
    ASSERT_EQ(dw->save_as(letter, rt::DataWindow::PDF), 1);
    EXPECT_EQ(pdf_info(letter, "Pages"), QStringLiteral("3"));
    EXPECT_TRUE(pdf_info(letter, "Page size").startsWith(QStringLiteral("612 x 792"))) << pdf_info(letter, "Page size").toStdString();
    EXPECT_EQ(pdf_info(letter, "Title"), QStringLiteral("Saldos de prueba"));
    const QString text = pdf_text(letter);
    for (const char* expected : {"Saldo final de la oficina", "Balance de saldos de prueba", "Página 1 de 3", "Página 3 de 3", "Total de la clase",
                                 "Total general", "A001", "P070", "1,234.57", "86,444.05", "172,888.10"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_EQ(text.count(QStringLiteral("Balance de saldos de prueba")), 3) << "the header repeats on each page";

    // The PDF export's own sheet, taller (Legal) or smaller (A5): the printed pages as they are.
    const struct {
        const char* code;
        const char* size;
    } sheets[] = {{"5", "612 x 1008"}, {"11", "420 x 595"}};
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(sheet.code);
        dw->modify(QStringLiteral("datawindow.export.pdf.nativeoptions.customsize='%1'").arg(QLatin1String(sheet.code)));
        const QString other = dir.filePath(QStringLiteral("hoja%1.pdf").arg(QLatin1String(sheet.code)));
        ASSERT_EQ(dw->save_as(other, rt::DataWindow::PDF), 1);
        EXPECT_TRUE(pdf_info(other, "Page size").startsWith(QLatin1String(sheet.size))) << pdf_info(other, "Page size").toStdString();
        EXPECT_EQ(pdf_info(other, "Pages"), QStringLiteral("3"));
        // The same words in the same order.
        EXPECT_EQ(pdf_text(other).simplified(), text.simplified()) << "the same rows on the same pages";
    }
}

// Pages counted while the rows still arrive, a few at a time (a group's trailer waiting for the
// row after it, the summary for the end), are the pages of the whole report laid out at once,
// page by page, bands and all.
TEST_F(DwReport, PagesCountedAsTheRowsArriveAreThePagesLaidOutAtOnce)
{
    fill(70);
    const auto whole = dw->paged_layout();
    ASSERT_GE(whole->page_count(), 3);
    rt::DwBuffer& rows = dw->store().data();
    rt::DwBuffer arriving(std::make_shared<rt::DwDefinition>(dw->definition()));
    rt::DwLayout growing(dw->definition());
    growing.start(arriving, whole->body_height(rt::DwLayout::paper(dw->definition())), false);
    for (int r = 1; r <= rows.row_count(); ++r) {
        QList<rt::Value> row;
        for (int c = 0; c < rows.column_count(); ++c)
            row.append(rows.item(r, c));
        arriving.append_retrieved(row);
        if (r % 7 == 0 || r == 70 || r == 71) {
            EXPECT_FALSE(growing.count_pages(0)) << "more rows may come";
            (void)growing.page(growing.page_count() - 1); // the last page shown while it fills
        }
    }
    EXPECT_FALSE(growing.count_pages()) << "the summary waits for the end";
    growing.set_rows_complete(true);
    EXPECT_TRUE(growing.count_pages());
    ASSERT_EQ(growing.page_count(), whole->page_count());
    for (int p = growing.page_count() - 1; p >= 0; --p) { // backwards: each page placed on its own
        SCOPED_TRACE(p);
        const auto& a = growing.page(p);
        const auto& b = whole->page(p);
        EXPECT_EQ(a.first_row, b.first_row);
        EXPECT_EQ(a.last_row, b.last_row);
        ASSERT_EQ(a.body.size(), b.body.size());
        for (size_t i = 0; i < a.body.size(); ++i) {
            EXPECT_EQ(a.body[i].band, b.body[i].band);
            EXPECT_EQ(a.body[i].row, b.body[i].row);
            EXPECT_EQ(a.body[i].y, b.body[i].y);
        }
    }
    for (int r : {1, 70, 71, 140})
        EXPECT_EQ(growing.page_of_row(r), whole->page_of_row(r)) << r;
    EXPECT_EQ(growing.detail_of(140)->y, whole->detail_of(140)->y);
}

// Asking where an early row prints does not count the pages after it: at the end of a large
// retrieve that held the window for the whole count.
TEST_F(DwReport, AnEarlyRowsPageIsFoundWithoutCountingThePagesAfterIt)
{
    fill(70);
    const auto whole = dw->paged_layout();
    ASSERT_GE(whole->page_count(), 3);
    rt::DwLayout growing(dw->definition());
    growing.start(dw->store().data(), whole->body_height(rt::DwLayout::paper(dw->definition())), true);
    EXPECT_FALSE(growing.count_pages(0)) << "one page at a time";
    EXPECT_EQ(growing.page_of_row(1), 1);
    EXPECT_FALSE(growing.counted()) << "the first row's page is counted already";
    EXPECT_EQ(growing.page_of_row(140), whole->page_of_row(140)) << "a later row's is counted on to";
    EXPECT_EQ(growing.page_of_row(1), 1);
}

TEST_F(DwReport, AReportWithoutRowsIsOnePage)
{
    EXPECT_EQ(dw->page_count(), 1);
    const QString path = dir.filePath(QStringLiteral("vacio.pdf"));
    ASSERT_EQ(dw->save_as(path, rt::DataWindow::PDF), 1);
    EXPECT_EQ(pdf_info(path, "Pages"), QStringLiteral("1"));
    const QString text = pdf_text(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Balance de saldos de prueba")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total general")));
}

TEST_F(DwReport, PrintingGoesThroughThePrinterSetUp)
{
    fill(70);
    QPrinter& printer = rt::PrinterSetup::printer();
    const QString path = dir.filePath(QStringLiteral("impreso.pdf"));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    {
        rt::testing::Answers user;
        user.printer_setup(0).printer_setup(1);
        EXPECT_EQ(dw->print_setup(), 0);
        EXPECT_EQ(dw->print_setup(), 1);
    }
    ASSERT_EQ(dw->print(), 1);
    EXPECT_EQ(pdf_info(path, "Pages"), QStringLiteral("3"));
    EXPECT_TRUE(pdf_text(path).contains(QStringLiteral("Página 2 de 3")));

    // The printer honours the range and the copies the same way.
    ASSERT_EQ(dw->modify(QStringLiteral("datawindow.print.page.range='2' datawindow.print.copies=3")), QString());
    const QString copies = dir.filePath(QStringLiteral("copias.pdf"));
    printer.setOutputFileName(copies);
    ASSERT_EQ(dw->print(), 1);
    printer.setOutputFileName(QString());
    EXPECT_EQ(pdf_info(copies, "Pages"), QStringLiteral("3"));
    EXPECT_EQ(pdf_text(copies).count(QStringLiteral("Página 2 de 3")), 3);
}

// Printed, a report keeps the paper and the orientation of its preview and of its PDF, and its
// text stays text that can be searched and copied.
TEST_F(DwReport, PrintingKeepsThePaperTheOrientationAndTheText)
{
    fill(70);
    QPrinter& printer = rt::PrinterSetup::printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const struct {
        const char* settings;
        const char* page_size;
    } cases[] = {{"datawindow.print.paper.size=5 datawindow.print.orientation=1", "1008 x 612"},
                 {"datawindow.print.paper.size=9 datawindow.print.orientation=2", "595 x 842"},
                 {"datawindow.print.paper.size=1 datawindow.print.orientation=1", "792 x 612"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        ASSERT_EQ(dw->modify(QString::fromUtf8(c.settings)), QString());
        const QString guardado = dir.filePath(QStringLiteral("guardado%1.pdf").arg(n));
        const QString impreso = dir.filePath(QStringLiteral("impreso%1.pdf").arg(n++));
        ASSERT_EQ(dw->save_as(guardado, rt::DataWindow::PDF), 1);
        printer.setOutputFileName(impreso);
        ASSERT_EQ(dw->print(), 1);
        EXPECT_TRUE(pdf_info(impreso, "Page size").startsWith(QLatin1String(c.page_size))) << pdf_info(impreso, "Page size").toStdString();
        EXPECT_EQ(pdf_info(impreso, "Pages"), pdf_info(guardado, "Pages"));
        EXPECT_EQ(pdf_text(impreso).simplified(), pdf_text(guardado).simplified());
        EXPECT_TRUE(pdf_text(impreso).contains(QStringLiteral("Balance de saldos de prueba")));
    }
    printer.setOutputFileName(QString());
}

// The same through a real print system: a CUPS scheduler of the test's own with a CUPS-PDF
// queue, when the machine has them. The printing runs in a child process of this program,
// whose print system then knows only that scheduler.
TEST_F(DwReport, PrintingThroughCupsPdfKeepsThePaperThePagesAndTheText)
{
    const QString settings = QStringLiteral("datawindow.print.paper.size=5 datawindow.print.orientation=1");
    const QString cola = qEnvironmentVariable("QZ_COLA_CUPS_PDF");
    fill(70);
    ASSERT_EQ(dw->modify(settings), QString());
    if (!cola.isEmpty()) {
        QPrinter& printer = rt::PrinterSetup::printer();
        printer.setPrinterName(cola);
        ASSERT_EQ(printer.printerName(), cola);
        ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
        ASSERT_EQ(dw->print(), 1);
        return;
    }
    CupsPdfPrivado cups;
    if (!cups.motivo().isEmpty())
        GTEST_SKIP() << "Sin prueba por CUPS-PDF: " << cups.motivo().toStdString();
    QProcess hijo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), cups.socket());
    env.insert(QStringLiteral("QZ_COLA_CUPS_PDF"), cups.cola());
    hijo.setProcessEnvironment(env);
    hijo.setProcessChannelMode(QProcess::MergedChannels);
    hijo.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=DwReport.PrintingThroughCupsPdfKeepsThePaperThePagesAndTheText")});
    ASSERT_TRUE(hijo.waitForFinished(300000));
    ASSERT_EQ(hijo.exitCode(), 0) << hijo.readAll().toStdString();
    const QString impreso = cups.esperar_pdf(120);
    ASSERT_FALSE(impreso.isEmpty()) << cups.bitacoras().toStdString();

    const QString guardado = dir.filePath(QStringLiteral("guardado.pdf"));
    ASSERT_EQ(dw->save_as(guardado, rt::DataWindow::PDF), 1);
    ASSERT_TRUE(pdf_info(guardado, "Page size").startsWith(QLatin1String("1008 x 612")));
    // The same Legal sheet; a landscape page may come out upright with the report turned on it,
    // as a printer feeds it.
    const QString tamano = pdf_info(impreso, "Page size");
    EXPECT_TRUE(tamano.startsWith(QLatin1String("1008 x 612")) || tamano.startsWith(QLatin1String("612 x 1008")))
        << tamano.toStdString();
    EXPECT_EQ(pdf_info(impreso, "Pages"), pdf_info(guardado, "Pages"));
    const QString paginas = pdf_info(guardado, "Pages");
    const QString texto = pdf_text(impreso);
    for (const QString& esperado : {QStringLiteral("Balance de saldos de prueba"), QStringLiteral("Página 1 de ") + paginas,
                                    QStringLiteral("Página %1 de %1").arg(paginas), QStringLiteral("Total general"),
                                    QStringLiteral("A001"), QStringLiteral("P070")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.left(2000).toStdString();
}

// The print settings are the DataWindow's own properties, read back here from the PDF: the
// pages of a range, copies collated or not, the paper, its orientation and a scale.
TEST_F(DwReport, PrintSettingsShapeThePdf)
{
    fill(70); // three Letter pages
    struct Case {
        const char* settings;
        const char* pages;     // "Página n de m" in the order the PDF holds them
        const char* page_size; // the beginning of pdfinfo's "Page size"
    } cases[] = {
        {"", "1,2,3", "612 x 792"},
        {"datawindow.print.page.range='2-3'", "2,3", "612 x 792"},
        {"datawindow.print.page.range='3, 1' datawindow.print.copies=2", "3,1,3,1", "612 x 792"},
        {"datawindow.print.page.range='1,3' datawindow.print.copies=2 datawindow.print.collate=no", "1,1,3,3", "612 x 792"},
        {"datawindow.print.page.range='2-99'", "2,3", "612 x 792"},
        {"datawindow.print.paper.size=9", "1,2,3", "595 x 842"},
        {"datawindow.print.paper.size=5", "1,2", "612 x 1008"},
        {"datawindow.print.orientation=1", "1,2,3,4", "792 x 612"},
        {"datawindow.print.scale=50", "1,2", "612 x 792"},
    };
    const QString defaults = QStringLiteral(
        "datawindow.print.page.range='' datawindow.print.copies=1 datawindow.print.collate=yes "
        "datawindow.print.paper.size=0 datawindow.print.orientation=0 datawindow.print.scale=100");
    static const QRegularExpression page_number(QStringLiteral("Página (\\d+) de \\d+"));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        ASSERT_EQ(dw->modify(defaults + u' ' + QString::fromUtf8(c.settings)), QString());
        const QString path = dir.filePath(QStringLiteral("ajustes_%1.pdf").arg(++n));
        ASSERT_EQ(dw->save_as(path, rt::DataWindow::PDF), 1);
        QStringList pages;
        for (const auto& m : page_number.globalMatch(pdf_text(path)))
            pages += m.captured(1);
        EXPECT_EQ(pages.join(u','), QString::fromUtf8(c.pages));
        EXPECT_EQ(pdf_info(path, "Pages"), QString::number(pages.size()));
        EXPECT_TRUE(pdf_info(path, "Page size").startsWith(QString::fromUtf8(c.page_size))) << pdf_info(path, "Page size").toStdString();
    }
    EXPECT_EQ(dw->describe(QStringLiteral("datawindow.print.scale datawindow.print.copies datawindow.print.collate")),
              QStringLiteral("50\n1\nyes"));

    // Settings that cannot be printed are refused and the ones in force stay.
    ASSERT_EQ(dw->modify(defaults + QStringLiteral(" datawindow.print.copies=2 datawindow.print.page.range='1'")), QString());
    for (const char* bad : {"datawindow.print.copies=0", "datawindow.print.copies=dos", "datawindow.print.page.range='1-'",
                            "datawindow.print.page.range='a'", "datawindow.print.scale=5", "datawindow.print.collate=quizá",
                            "datawindow.print.orientation=3", "datawindow.print.paper.size=-1"})
        EXPECT_FALSE(dw->modify(QString::fromUtf8(bad)).isEmpty()) << bad;
    EXPECT_EQ(dw->describe(QStringLiteral("datawindow.print.copies datawindow.print.page.range")), QStringLiteral("2\n1"));

    // A range past the last page has nothing to print: no file.
    ASSERT_EQ(dw->modify(QStringLiteral("datawindow.print.page.range='7-9'")), QString());
    const QString none = dir.filePath(QStringLiteral("ninguna.pdf"));
    EXPECT_EQ(dw->save_as(none, rt::DataWindow::PDF), -1);
    EXPECT_FALSE(QFileInfo::exists(none));
}

// Pictures of a grid, a form and a report in preview: checked only for having been drawn;
// with QZ_SCREENSHOTS set they are written there to be looked at.
TEST(DwPictures, GridFormAndPreviewAreDrawn)
{
    struct Shot {
        const char* dataobject;
        const char* file;
        bool preview;
    };
    const QString folder = qEnvironmentVariable("QZ_SCREENSHOTS");
    for (const Shot& s : {Shot{"d_prueba_grilla", "dw_grilla.png", false}, Shot{"d_prueba_ficha", "dw_ficha.png", false},
                          Shot{"d_prueba_reporte", "dw_reporte_preview.png", true}}) {
        SCOPED_TRACE(s.file);
        rt::DataWindow dw;
        ASSERT_EQ(dw.set_dataobject(QString::fromLatin1(s.dataobject)), 1);
        dw.widget()->resize(s.preview ? 760 : 820, s.preview ? 700 : 260);
        dw.widget()->show();
        rt::DwBuffer& data = dw.store().data();
        auto money = [](long long c) { return rt::Value(rt::Decimal::from_scaled(c, 2)); };
        if (QByteArray(s.dataobject) == "d_prueba_grilla") {
            data.append_retrieved({"A1", "CAJA GENERAL", "A", money(150000), QDate(2024, 1, 31), "S", std::int32_t(1), "x"});
            data.append_retrieved({"A2", "BANCOS", "A", money(250), rt::Value(), "N", std::int32_t(2), rt::Value()});
            data.append_retrieved({"P1", "PROVEEDORES", "P", money(-9900), QDate(2024, 2, 29), "S", rt::Value(), rt::Value()});
            data.select_row(2, true);
        } else if (QByteArray(s.dataobject) == "d_prueba_ficha") {
            data.append_retrieved({"C001", "Distribuidora El Quetzal, S.A.", "1234567-8", money(2500000), "S"});
        } else {
            for (int i = 1; i <= 30; ++i)
                data.append_retrieved({i <= 18 ? "Activo" : "Pasivo", QStringLiteral("%1").arg(1100 + i),
                                       QStringLiteral("Cuenta número %1").arg(i), money(10000 * i + 55)});
            dw.modify(QStringLiteral("DataWindow.Print.Preview=yes DataWindow.Print.preview.zoom=80 "
                                     "datawindow.print.preview.rulers=yes"));
        }
        dw.store().set_row(1);
        dw.changed();
        dw.set_row_focus_indicator(rt::DataWindow::RowFocusIndicator::Hand);
        const QImage image = dw.widget()->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                dark += qGray(image.pixel(x, y)) < 80;
        EXPECT_GT(dark, 50) << "nothing drawn";
        if (!folder.isEmpty())
            image.save(folder + u'/' + QString::fromLatin1(s.file));
    }
}
