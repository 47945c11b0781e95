#include "dw/view/DwPrintJob.h"

#include "core/Log.h"
#include "dw/DwDefinition.h"
#include "dw/DwRowsContext.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwLayout.h"
#include "dw/view/DwPainter.h"
#include "dw/view/DwProgress.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>
#include <memory>
#include <vector>

namespace rt {

namespace {

QPageLayout page_layout(const DwLayout::Paper& paper)
{
    return QPageLayout(QPageSize(paper.id), paper.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

// The pages to draw, 0-based and in order: those of datawindow.print.page.range ("1-3,5";
// every page when empty), each as many times as print.copies asks, copy after copy when
// collated, else each page's copies together.
std::vector<int> pages_to_draw(const DwDefinition& def, int page_count)
{
    std::vector<int> chosen;
    const QString range = def.properties.value(QStringLiteral("print.page.range")).trimmed();
    if (range.isEmpty()) {
        for (int i = 0; i < page_count; ++i)
            chosen.push_back(i);
    } else {
        for (const QString& part : range.split(u',', Qt::SkipEmptyParts)) {
            const QStringList ends = part.split(u'-');
            const int first = ends.front().trimmed().toInt();
            const int last = std::min(ends.back().trimmed().toInt(), page_count);
            for (int n = std::max(first, 1); n <= last; ++n)
                chosen.push_back(n - 1);
        }
    }
    const int copies = std::clamp(def.properties.value(QStringLiteral("print.copies"), QStringLiteral("1")).toInt(), 1, 999);
    const QString collate = def.properties.value(QStringLiteral("print.collate"), QStringLiteral("yes")).trimmed().toLower();
    const bool collated = collate != QLatin1String("no") && collate != QLatin1String("0") && collate != QLatin1String("false");
    std::vector<int> out;
    if (collated) {
        for (int c = 0; c < copies; ++c)
            out.insert(out.end(), chosen.begin(), chosen.end());
    } else {
        for (int page : chosen)
            out.insert(out.end(), size_t(copies), page);
    }
    return out;
}

// Qt's key for the job options it hands to CUPS (name, value, name, value...).
constexpr auto k_cups_options = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// On a PostScript printer CUPS turns the job's PDF into PostScript; its default converter
// makes the text glyph outlines (Type 3) that a PDF printer cannot search or copy. Cairo's
// keeps the fonts and their text.
void keep_text_as_text(QPrinter& printer)
{
    QPrintEngine* engine = printer.printEngine();
    if (printer.outputFormat() != QPrinter::NativeFormat || !engine)
        return;
    QStringList options = engine->property(k_cups_options).toStringList();
    for (qsizetype i = 0; i + 1 < options.size(); i += 2)
        if (options[i] == u"pdftops-renderer")
            return; // chosen in the print dialog
    options << QStringLiteral("pdftops-renderer") << QStringLiteral("pdftocairo");
    engine->setProperty(k_cups_options, options);
}

QString document_name(const DataWindow& dw)
{
    const QString name = dw.definition().properties.value(QStringLiteral("print.documentname"));
    return name.isEmpty() ? dw.definition().name : name;
}

// The pages for the paper, every one counted before the first is drawn, so that each says the
// report's final total ("Página 1 de N"). A long count shows its progress and can be cancelled:
// null then.
std::unique_ptr<DwLayout> counted_layout(const DataWindow& dw)
{
    constexpr int k_slice_ms = 50;
    auto layout = std::make_unique<DwLayout>(dw.definition());
    layout->start(dw.data(), layout->body_height(DwLayout::paper(dw.definition())));
    DwProgress progress(dw.canvas(), QStringLiteral("Contando las páginas antes de imprimir…"));
    while (!layout->count_pages(k_slice_ms))
        if (!progress.step(layout->page_count()))
            return nullptr;
    return layout;
}

} // namespace

DwPrintJob::DwPrintJob(DataWindow& dw) : dw_(dw) {}

bool DwPrintJob::render(QPagedPaintDevice& device, bool pdf)
{
    // The pages are the preview's whatever the sheet: a PDF sheet of another size takes each
    // page as it is, its footer at the sheet's foot, or shrunk whole when the sheet is smaller.
    const auto layout = counted_layout(dw_);
    if (!layout)
        return false;
    const DwLayout::Paper printed = DwLayout::paper(dw_.definition());
    const DwLayout::Paper sheet = DwLayout::paper(dw_.definition(), pdf);
    const bool fits = sheet.size.width() >= printed.size.width() && sheet.size.height() >= printed.size.height();
    const DwLayout::Paper& paper = fits ? sheet : printed;
    const double shrink =
        fits ? 1.0
             : std::min(sheet.size.width() / printed.size.width(), sheet.size.height() / printed.size.height());
    const auto rows = dw_.rows_context(layout.get());
    DwLayout::Options options;
    options.selection = false;
    options.screen = false;
    options.dddw_text = [this](int c, const Value& v) { return dw_.dddw_text(c, v); };

    const std::vector<int> pages = pages_to_draw(dw_.definition(), layout->page_count());
    if (pages.empty()) {
        log_error(QStringLiteral("Las páginas «%1» no están entre las %2 del reporte")
                      .arg(dw_.definition().properties.value(QStringLiteral("print.page.range")))
                      .arg(layout->page_count()));
        return false;
    }
    QPainter p;
    if (!p.begin(&device))
        return false;
    p.setRenderHint(QPainter::TextAntialiasing);
    const double sx = device.logicalDpiX() / 96.0 * paper.scale * shrink;
    const double sy = device.logicalDpiY() / 96.0 * paper.scale * shrink;
    DwProgress progress(dw_.canvas(), QStringLiteral("Preparando páginas…"), int(pages.size()));
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0 && !device.newPage()) {
            p.end();
            return false;
        }
        p.save();
        p.scale(sx, sy);
        DwPainter(p).draw(layout->page_primitives(pages[i], paper, *rows, options));
        p.restore();
        if (!progress.step(int(i) + 1)) {
            p.end();
            return false;
        }
    }
    return p.end();
}

int DwPrintJob::print(QPrinter& printer)
{
    const DwLayout::Paper paper = DwLayout::paper(dw_.definition());
    // Copies and their order are drawn here, the same on every printer and in the PDF.
    printer.setCopyCount(1);
    // Paper and orientation one by one: a print system refuses a whole layout whose margins
    // are narrower than its printer's, and the job then goes out on the printer's default paper.
    printer.setPageSize(QPageSize(paper.id));
    printer.setPageOrientation(paper.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setFullPage(true);
    const QPageLayout taken = printer.pageLayout();
    if (!taken.pageSize().isEquivalentTo(QPageSize(paper.id)) || (taken.orientation() == QPageLayout::Landscape) != paper.landscape)
        log_error(QStringLiteral("La impresora «%1» no tomó el papel %2 %3 de «%4»: imprime en %5")
                      .arg(printer.printerName(), QPageSize(paper.id).name(),
                           paper.landscape ? QStringLiteral("horizontal") : QStringLiteral("vertical"), document_name(dw_),
                           taken.pageSize().name()));
    printer.setDocName(document_name(dw_));
    keep_text_as_text(printer);
    if (!render(printer, false)) {
        log_error(QStringLiteral("No se pudo imprimir «%1»").arg(document_name(dw_)));
        return -1;
    }
    return 1;
}

int DwPrintJob::save_pdf(const QString& path)
{
    if (path.isEmpty())
        return -1;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        log_error(QStringLiteral("No se puede escribir «%1»: %2").arg(path, file.errorString()));
        return -1;
    }
    bool ok;
    {
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setPageLayout(page_layout(DwLayout::paper(dw_.definition(), true)));
        writer.setTitle(document_name(dw_));
        writer.setCreator(QStringLiteral("Quarzelo Contador"));
        ok = render(writer, true);
    }
    if (!ok) {
        file.cancelWriting();
        log_error(QStringLiteral("No se pudo escribir el PDF «%1»").arg(path));
        return -1;
    }
    if (!file.commit()) {
        log_error(QStringLiteral("No se puede escribir «%1»: %2").arg(path, file.errorString()));
        return -1;
    }
    return 1;
}

} // namespace rt
