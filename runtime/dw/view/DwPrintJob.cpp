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
#include <QPrinter>
#include <QSaveFile>

namespace rt {

namespace {

QPageLayout page_layout(const DwLayout::Paper& paper)
{
    return QPageLayout(QPageSize(paper.code == 5 ? QPageSize::Legal : QPageSize::Letter),
                       paper.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

QString document_name(const DataWindow& dw)
{
    const QString name = dw.definition().properties.value(QStringLiteral("print.documentname"));
    return name.isEmpty() ? dw.definition().name : name;
}

} // namespace

DwPrintJob::DwPrintJob(DataWindow& dw) : dw_(dw) {}

bool DwPrintJob::render(QPagedPaintDevice& device, bool pdf)
{
    const auto layout = dw_.paged_layout(pdf);
    const DwLayout::Paper paper = DwLayout::paper(dw_.definition(), pdf);
    const auto rows = dw_.rows_context(layout.get());
    DwLayout::Options options;
    options.selection = false;
    options.screen = false;
    options.dddw_text = [this](int c, const Value& v) { return dw_.dddw_text(c, v); };

    QPainter p;
    if (!p.begin(&device))
        return false;
    p.setRenderHint(QPainter::TextAntialiasing);
    const double sx = device.logicalDpiX() / 96.0;
    const double sy = device.logicalDpiY() / 96.0;
    DwProgress progress(dw_.canvas(), QStringLiteral("Preparando páginas…"), layout->page_count());
    for (int i = 0; i < layout->page_count(); ++i) {
        if (i > 0 && !device.newPage()) {
            p.end();
            return false;
        }
        p.save();
        p.scale(sx, sy);
        DwPainter(p).draw(layout->page_primitives(i, paper, *rows, options));
        p.restore();
        if (!progress.step(i + 1)) {
            p.end();
            return false;
        }
    }
    return p.end();
}

int DwPrintJob::print(QPrinter& printer)
{
    const DwLayout::Paper paper = DwLayout::paper(dw_.definition());
    printer.setFullPage(true);
    printer.setPageLayout(page_layout(paper));
    printer.setDocName(document_name(dw_));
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
