// Save-as of a DataWindow against plain loops over the same values: 100,000 rows to .xlsx
// against a bare libxlsxwriter loop (goal: at most 1.5 times), and 1,000 report pages into PDF.
#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"
#include "core/Application.h"
#include "dw/view/DataWindow.h"
#include "quarzext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>

namespace {

// Generates account rows by formula, appends them to a DataWindow's buffer and times its save-as.
// The .xlsx part runs three rounds, each followed by plain_xlsx writing the same values, and
// compares the best times; the PDF part times layout and painting separately. Each part has its
// own DataWindow, and the files go to a temporary folder. A missing definition or a failed save
// ends the run with 1.
constexpr int kRows = 100000;

// Scatters the amounts over -100,000,000 to 99,999,999 cents without a random generator, so both
// writers can recompute the same value from i. For i = 30000, 237,570,000 % 200,000,000 leaves
// 37,570,000, which gives -62,430,000 cents, or -624,300.00. The cast widens before the
// multiplication, which would overflow an int from i = 271,182.
long long cents_of(int i) { return (static_cast<long long>(i) * 7919 % 200000000) - 100000000; }

void fill_grilla(rt::DataWindow& dw)
{
    // The values follow the order of the headings in plain_xlsx, so a change here needs the same
    // change there. The last one is an empty Value, for which the plain loop writes no cell.
    rt::DwBuffer& data = dw.store().data();
    for (int i = 0; i < kRows; ++i)
        data.append_retrieved({QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Cuenta %1").arg(i), "A",
                               rt::Decimal::from_scaled(cents_of(i), 2), QDate(2024, 1, 1).addDays(i % 366),
                               i % 2 ? "S" : "N", std::int32_t(i), rt::Value()});
    // The rows went straight into the buffer, so the DataWindow is told once, after the last one.
    dw.changed();
}

// The same cells written straight through libxlsxwriter.
double plain_xlsx(const QString& path)
{
    // The clock covers everything from creating the workbook to closing it, since workbook_close
    // is what assembles the .xlsx file.
    QElapsedTimer t;
    t.start();
    lxw_workbook_options options = {};
    // In this mode libxlsxwriter flushes a row as soon as a later one is started, so cells must be
    // written row by row, from the top down.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Hoja1");
    lxw_format* money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* whole = workbook_add_format(book);
    format_set_num_format(whole, "0");
    const char* heads[] = {"Código", "Nombre", "Tipo", "Monto", "Fecha", "Activo", "Departamento", "Clave"};
    for (int c = 0; c < 8; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), heads[c], nullptr);
    for (int i = 0; i < kRows; ++i) {
        // Sheet row 0 holds the headings.
        const lxw_row_t r = lxw_row_t(i + 1);
        worksheet_write_string(sheet, r, 0, QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')).toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, r, 1, QStringLiteral("Cuenta %1").arg(i).toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, r, 2, "A", nullptr);
        worksheet_write_number(sheet, r, 3, double(cents_of(i)) / 100.0, money);
        const QDate d = QDate(2024, 1, 1).addDays(i % 366);
        lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0};
        worksheet_write_datetime(sheet, r, 4, &dt, date);
        worksheet_write_string(sheet, r, 5, i % 2 ? "S" : "N", nullptr);
        worksheet_write_number(sheet, r, 6, i, whole);
    }
    workbook_close(book);
    return t.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A platform
    // already set by the caller is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    rt::Application runtime;
    quarzext_load();
    QTemporaryDir dir;
    {
        rt::DataWindow dw;
        if (dw.set_dataobject(QStringLiteral("d_prueba_grilla")) != 1) {
            std::fprintf(stderr, "no definition d_prueba_grilla\n");
            return 1;
        }
        fill_grilla(dw);
        double best_dw = 1e12, best_plain = 1e12;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer t;
            t.start();
            if (dw.save_as(dir.filePath(QStringLiteral("dw.xlsx")), rt::DataWindow::XLSX, true) != 1)
                return 1;
            best_dw = std::min(best_dw, double(t.elapsed()));
            best_plain = std::min(best_plain, plain_xlsx(dir.filePath(QStringLiteral("plain.xlsx"))));
        }
        std::printf("xlsx %d rows: DataWindow %.0f ms, plain libxlsxwriter %.0f ms, ratio %.2f (goal <= 1.5)\n", kRows,
                    best_dw, best_plain, best_dw / best_plain);
    }
    {
        rt::DataWindow dw;
        if (dw.set_dataobject(QStringLiteral("d_prueba_reporte")) != 1)
            return 1;
        // i / 5000 gives twelve classes, 0 to 11, already in order; the last has only 3,000 rows.
        rt::DwBuffer& data = dw.store().data();
        // About 58 rows a page with the group bands: enough rows for 1,000 pages.
        for (int i = 0; i < 58000; ++i)
            data.append_retrieved({QStringLiteral("Clase %1").arg(i / 5000), QString::number(100000 + i),
                                   QStringLiteral("Cuenta número %1").arg(i), rt::Decimal::from_scaled(cents_of(i), 2)});
        dw.changed();
        QElapsedTimer t;
        t.start();
        // Asking for the page count first gets the layout timed by itself, so the save after the
        // restart is reported as painting.
        const int pages = dw.page_count();
        const qint64 layout_ms = t.elapsed();
        t.restart();
        if (dw.save_as(dir.filePath(QStringLiteral("reporte.pdf")), rt::DataWindow::PDF) != 1)
            return 1;
        const qint64 pdf_ms = t.elapsed();
        std::printf("pdf: %d pages laid out in %lld ms, painted into PDF in %lld ms (%.2f ms a page), %lld KB\n", pages,
                    static_cast<long long>(layout_ms), static_cast<long long>(pdf_ms), double(pdf_ms) / pages,
                    static_cast<long long>(QFile(dir.filePath(QStringLiteral("reporte.pdf"))).size() / 1024));
    }
    return 0;
}
