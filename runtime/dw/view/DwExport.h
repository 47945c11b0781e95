#pragma once

#include <QString>
#include <QStringList>

namespace rt {

class DataWindow;

// Save-as of a DataWindow's rows: text with tabs, CSV, the clipboard and Excel workbooks.
// Exports read the buffer (the primary rows, every column, in the definition's order), not
// the picture. With headings, the first line holds each column's heading: the text of its
// header object ("<column>_t" or "t_<column>") or else its name.
//
// Files are written beside the target under a temporary name and renamed into place, so a
// failure (a folder that does not exist or cannot be written, a full disk) answers -1 and
// leaves no file behind.
class DwExport {
public:
    DwExport(DataWindow& dw, bool headings);

    // Text with `separator` between values and CR LF between rows, UTF-8 with a byte-order
    // mark. A value holding the separator, a quote or a line break is quoted, with its quotes
    // doubled. 1 or -1.
    int save_text(const QString& path, QChar separator);
    int to_clipboard();
    struct XlsxOptions {
        bool numbers = true;     // numbers as number cells, else as text
        bool dates = true;       // dates and times as date cells, else as text
        bool fit_widths = false; // each column as wide as its heading and its longest value
    };
    // An .xlsx workbook of one sheet: numbers as numbers (decimals from their exact value),
    // dates as dates, texts as texts, nulls as empty cells. 1 or -1.
    int save_xlsx(const QString& path) { return save_xlsx(path, XlsxOptions{}); }
    int save_xlsx(const QString& path, const XlsxOptions& options);

    // The text save_text writes.
    QString text(QChar separator);

private:
    static QString quoted(const QString& value, QChar separator);

    DataWindow& dw_;
    bool headings_;
};

} // namespace rt
