#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace rt {

class DataWindow;
class DwRowsContext;
class Value;
class Expression;

// Save-as of a DataWindow's rows: text with tabs, CSV, the clipboard and Excel workbooks.
// Exports read the buffer (the primary rows, in their order), not the picture, and write the
// columns the screen shows of each row (shown_columns): with headings, the first line holds
// each one's heading. A text a spreadsheet would take for a formula goes out as text
// (safe_text); the workbook writes every text as a text cell.
//
// Files are written beside the target under a temporary name and renamed into place, so a
// failure (a folder that does not exist or cannot be written, a full disk) answers -1 and
// leaves no file behind.
class DwExport {
public:
    DwExport(DataWindow& dw, bool headings);

    // A column an export writes.
    struct Column {
        QString name;
        QString heading;
        int index = -1; // the rows' column; -1 for a computed field
        std::shared_ptr<const Expression> computed;
    };
    // What the screen shows of each row, in its order: the columns the group headers show,
    // outer level first (a ledger's account), then the detail band's columns and computed
    // fields from left to right. Objects out of sight are left out. A definition that draws no
    // column gives every column, in its order.
    static QList<Column> shown_columns(const DataWindow& dw);

    // `text` with an apostrophe in front when it begins with =, +, -, @, a tab or a carriage
    // return (a spreadsheet would run it as a formula); a plain number such as "-12.50" stays.
    static QString safe_text(const QString& text);

    // Text with `separator` between values and CR LF between rows, UTF-8 with a byte-order
    // mark. A value holding the separator, a quote or a line break is quoted, with its quotes
    // doubled; numbers are written with "." as the decimal point and no grouping. 1 or -1.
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
    // What the computed fields are evaluated over; null when no column is one.
    std::unique_ptr<DwRowsContext> computed_rows() const;
    // A column's value in a row: the rows' own, or the computed field's.
    Value value(int row, const Column& column, const DwRowsContext* rows) const;

    DataWindow& dw_;
    bool headings_;
    QList<Column> columns_;
};

} // namespace rt
