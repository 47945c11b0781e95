#pragma once

#include <QString>

class QPagedPaintDevice;
class QPrinter;

namespace rt {

class DataWindow;

// The report of a DataWindow on paper: its pages, laid out for the definition's paper (size,
// orientation, margins and scale), drawn onto a printer or into a PDF file. Both draw what
// print preview shows, and both honour datawindow.print.page.range, .copies and .collate.
class DwPrintJob {
public:
    explicit DwPrintJob(DataWindow& dw);

    // Prints every page on the definition's paper and orientation, its text as text; 1, or -1
    // when the printer refuses or the user cancels.
    int print(QPrinter& printer);
    // Writes a PDF of every page (a DataWindow without rows still makes one page). The export's
    // custom paper size, when set, is the sheet's, but the pages and the rows on each stay the
    // preview's. 1 or -1; a failure leaves no file.
    int save_pdf(const QString& path);

private:
    bool render(QPagedPaintDevice& device, bool pdf);

    DataWindow& dw_;
};

} // namespace rt
