// The report viewer against plain loops measured in the same run:
// - laying out and painting 1,000 preview pages of the account-movement report against painting
//   the same primitives straight with QPainter (goal: at most 1.5 times);
// - the viewer's Excel export (headings, numbers, dates, fitted widths) of 100,000 rows against
//   a bare libxlsxwriter loop over the same values (goal: at most 1.5 times);
// - the pages of a journal of 100,000 lines whose account names and descriptions wrap, against
//   the same journal with every row one line high (reported, no goal).
#include "core/Application.h"
#include "core/Decimal.h"
#include "dw/DwBuffer.h"
#include "dw/DwRowsContext.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwLayout.h"
#include "dw/view/DwPainter.h"
#include "quarzext.h"
#include "reports/f_exportar_a_excel.h"
#include "reports/n_definicion_de_reporte.h"
#include "reports/n_generador_de_reporte.h"
#include "reports/n_opciones_excel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>

namespace {

// An upper limit, not a promise: pintar_visor stops at the layout's own page count when that is
// smaller, and the printed figure comes from the pages really collected.
constexpr int kPaginas = 1000;
constexpr int kFilasExcel = 100000;
constexpr int kLineasDiario = 100000;

// Fills the store with repeatable rows, so every run measures the same data. Both the preview and
// the Excel measurements use it.
void llenar(rt::DataWindow& dw, int filas)
{
    rt::DwBuffer& data = dw.store().data();
    for (int i = 0; i < filas; ++i) {
        // Gives 1 to 2,000,000 hundredths, never zero because of the final + 1. Row 1 gives 7920,
        // that is 79.20; row 300 gives 2,375,700 % 2,000,000 + 1 = 375,701, that is 3,757.01. The
        // product is computed in 64 bits so that larger row counts cannot overflow an int.
        const long long centavos = (static_cast<long long>(i) * 7919 % 2000000) + 1;
        const bool debe = i % 2 == 0;
        // Values are positional, so their order has to follow the columns of the dataobject. Even
        // rows carry the amount in the first decimal and odd rows in the second; the third is
        // signed, so row 1 ends in 0.00, 79.20, -79.20. As 2024 has 366 days, the dates stay
        // inside that year.
        data.append_retrieved({std::int32_t(1), std::int32_t(202401 + i % 12), QStringLiteral("Marzo de 2024"),
                               QDate(2024, 1, 1).addDays(i % 366), QStringLiteral("FAC %1").arg(i), std::int32_t(1),
                               QStringLiteral("1.1.02.01.%1").arg(i % 7, 3, 10, QLatin1Char('0')),
                               QStringLiteral("Banco Industrial"), QStringLiteral("Depósito de la venta %1").arg(i),
                               rt::Decimal::from_scaled(debe ? centavos : 0, 2),
                               rt::Decimal::from_scaled(debe ? 0 : centavos, 2),
                               rt::Decimal::from_scaled(debe ? centavos : -centavos, 2)});
    }
    // The rows went straight into the buffer, so the DataWindow is notified here, once for the
    // whole load instead of once per row.
    dw.changed();
}

// Lays out the report and paints its first `paginas` pages; the primitives are kept in `todas`.
double pintar_visor(rt::DataWindow& dw, QImage& hoja, QList<QList<rt::DwPrimitive>>* todas)
{
    // The clock starts before the layout is built, so the viewer's time includes pagination and
    // producing the primitives, while pintar_directo receives them ready made.
    QElapsedTimer t;
    t.start();
    const std::unique_ptr<rt::DwLayout> layout = dw.paged_layout();
    // The context receives a bare pointer to the layout. Declared after it, it is also destroyed
    // before it; keep that order.
    const std::unique_ptr<rt::DwRowsContext> filas = dw.rows_context(layout.get());
    const rt::DwLayout::Paper papel = rt::DwLayout::paper(dw.definition());
    rt::DwLayout::Options opciones;
    opciones.screen = false;
    QPainter p(&hoja);
    for (int i = 0; i < std::min(kPaginas, layout->page_count()); ++i) {
        hoja.fill(Qt::white);
        const QList<rt::DwPrimitive> primitivas = layout->page_primitives(i, papel, *filas, opciones);
        rt::DwPainter(p).draw(primitivas);
        // Collecting is requested only in the warm-up call, whose time is discarded, so the copies
        // do not weigh on the measured rounds.
        if (todas)
            todas->append(primitivas);
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// The same texts and lines drawn straight with QPainter.
double pintar_directo(const QList<QList<rt::DwPrimitive>>& todas, QImage& hoja)
{
    // This baseline has no layout work: it only walks primitives that an earlier pintar_visor call
    // collected.
    QElapsedTimer t;
    t.start();
    QPainter p(&hoja);
    for (const QList<rt::DwPrimitive>& pagina : todas) {
        hoja.fill(Qt::white);
        for (const rt::DwPrimitive& x : pagina) {
            if (x.kind == rt::DwPrimitive::Kind::Line) {
                // The pen is set again for each primitive, so the width and style of a line do not
                // leak into the rectangles and texts that follow.
                p.setPen(QPen(x.color, x.pen_width, x.pen_style));
                p.drawLine(x.line);
            } else if (x.kind == rt::DwPrimitive::Kind::Text) {
                p.setFont(x.font);
                p.setPen(x.color);
                p.drawText(x.rect, int(x.alignment), x.text);
            } else {
                // Every remaining kind is drawn as an outline; the painter keeps its default empty
                // brush, so nothing is filled.
                p.setPen(x.color);
                p.drawRect(x.rect);
            }
        }
    }
    return double(t.nsecsElapsed()) / 1e6;
}

double excel_visor(rt::DataWindow& dw, const QString& ruta)
{
    QElapsedTimer t;
    t.start();
    n_opciones_excel o;
    for (int n : {1, 5, 6, 7, 8})
        o.of_poner(std::int16_t(n), true);
    // Any result other than 1 is reported, but the elapsed time is still returned, so the Excel
    // ratio means nothing when this message appears.
    if (f_exportar_a_excel(&dw, ruta, &o) != 1)
        std::fprintf(stderr, "la exportación falló\n");
    return double(t.nsecsElapsed()) / 1e6;
}

double excel_directo(rt::DataWindow& dw, const QString& ruta)
{
    QElapsedTimer t;
    t.start();
    lxw_workbook_options opciones = {};
    // In this mode libxlsxwriter flushes a row once a later one is started, so cells must be
    // written in row order. That is why the loops below go by row outside and by column inside.
    opciones.constant_memory = LXW_TRUE;
    lxw_workbook* libro = workbook_new_opt(ruta.toUtf8().constData(), &opciones);
    lxw_worksheet* hoja = workbook_add_worksheet(libro, "Hoja1");
    lxw_format* monto = workbook_add_format(libro);
    format_set_num_format(monto, "#,##0.00");
    lxw_format* fecha = workbook_add_format(libro);
    format_set_num_format(fecha, "dd/mm/yyyy");
    const rt::DwBuffer& data = dw.data();
    const int columnas = data.column_count();
    for (int c = 0; c < columnas; ++c)
        worksheet_write_string(hoja, 0, lxw_col_t(c), dw.definition().columns[c].name.toUtf8().constData(), nullptr);
    // Buffer rows count from 1 and sheet rows from 0, so the same r serves both and leaves sheet
    // row 0 for the headings. Columns count from 0 on both sides.
    for (int r = 1; r <= data.row_count(); ++r) {
        for (int c = 0; c < columnas; ++c) {
            const rt::Value& v = data.item(r, c);
            switch (v.type()) {
            case rt::Value::Type::Decimal:
                // The optional is dereferenced without a test, relying on the type just checked
                // and on llenar storing no nulls.
                worksheet_write_number(hoja, lxw_row_t(r), lxw_col_t(c), v.to_decimal()->to_double(), monto);
                break;
            case rt::Value::Type::Int:
            case rt::Value::Type::Long:
                worksheet_write_number(hoja, lxw_row_t(r), lxw_col_t(c), double(*v.to_int64()), nullptr);
                break;
            case rt::Value::Type::Date: {
                const QDate d = *v.to_date();
                lxw_datetime x = {d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(hoja, lxw_row_t(r), lxw_col_t(c), &x, fecha);
                break;
            }
            default:
                worksheet_write_string(hoja, lxw_row_t(r), lxw_col_t(c), v.to_string().toUtf8().constData(), nullptr);
            }
        }
    }
    // Closing is what assembles and writes the file, and it also frees the workbook with its sheet
    // and formats, so it has to stay inside the timed section.
    workbook_close(libro);
    return double(t.nsecsElapsed()) / 1e6;
}

// A journal of documents of three lines; one document in four has a description too long for
// its column, and one account in three a long name.
void llenar_diario(rt::DataWindow& dw, int lineas)
{
    const QStringList cuentas = {QStringLiteral("Caja general"), QStringLiteral("Banco Industrial, cuenta monetaria en quetzales"),
                                 QStringLiteral("Clientes locales"), QStringLiteral("IVA por cobrar (crédito fiscal)"),
                                 QStringLiteral("Proveedores locales de bienes y servicios"), QStringLiteral("Ventas")};
    rt::DwBuffer& data = dw.store().data();
    for (int i = 0; i < lineas; ++i) {
        const int documento = i / 3;
        const QString descripcion = documento % 4 == 0
                                        ? QStringLiteral("Pago a proveedor con cheque número %1 por servicios del mes").arg(documento)
                                        : QStringLiteral("Venta %1").arg(documento);
        const long long centavos = (static_cast<long long>(i) * 7919 % 2000000) + 1;
        // The first two lines of a document carry the amount in the first decimal, the third in
        // the second. Accounts cycle every six lines, so even documents use the first three names
        // and odd ones the last three.
        data.append_retrieved({QStringLiteral("D%1").arg(documento), std::int32_t(documento), QDate(2024, 1, 1).addDays(documento % 366),
                               QStringLiteral("FAC %1").arg(documento), descripcion, std::int32_t(i % 3 + 1),
                               QStringLiteral("1.1.02.01.%1").arg(i % 6, 3, 10, QLatin1Char('0')), cuentas[i % 6], descripcion,
                               rt::Decimal::from_scaled(i % 3 == 2 ? 0 : centavos, 2),
                               rt::Decimal::from_scaled(i % 3 == 2 ? centavos : 0, 2)});
    }
    dw.changed();
}

// Measures pagination alone, with no painting; the temporary layout is also destroyed within the
// timed section.
double paginar(const rt::DataWindow& dw, int* paginas)
{
    QElapsedTimer t;
    t.start();
    *paginas = dw.paged_layout()->page_count();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable when the application object is constructed, so it must be set before
    // that. A platform chosen by the caller is kept; otherwise no display is needed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    rt::Application runtime;
    quarzext_load();
    QTemporaryDir dir;

    rt::DataWindow dw;
    dw.set_dataobject(QStringLiteral("d_movimiento_una_sola_cuenta"));
    dw.modify(QStringLiteral("DataWindow.Print.Preview=yes"));
    llenar(dw, 60000);
    QImage hoja(820, 1060, QImage::Format_RGB32);
    QList<QList<rt::DwPrimitive>> todas;
    pintar_visor(dw, hoja, &todas); // warms the caches
    // The best of three rounds is kept, which filters out interference from other processes; 1e18
    // is just a start that any real time beats. Both sides alternate within each round, so they
    // run under similar conditions.
    double mejor_visor = 1e18, mejor_directo = 1e18;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        mejor_visor = std::min(mejor_visor, pintar_visor(dw, hoja, nullptr));
        mejor_directo = std::min(mejor_directo, pintar_directo(todas, hoja));
    }
    std::printf("vista previa, %lld páginas: visor %.0f ms, QPainter directo %.0f ms, razón %.2f (meta <= 1.5)\n",
                static_cast<long long>(todas.size()), mejor_visor, mejor_directo, mejor_visor / mejor_directo);

    rt::DataWindow excel;
    excel.set_dataobject(QStringLiteral("d_movimiento_una_sola_cuenta"));
    llenar(excel, kFilasExcel);
    double mejor_excel = 1e18, mejor_libxlsx = 1e18;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        mejor_excel = std::min(mejor_excel, excel_visor(excel, dir.filePath(QStringLiteral("visor.xlsx"))));
        mejor_libxlsx = std::min(mejor_libxlsx, excel_directo(excel, dir.filePath(QStringLiteral("directo.xlsx"))));
    }
    std::printf("Excel, %d filas: visor %.0f ms, libxlsxwriter directo %.0f ms, razón %.2f (meta <= 1.5)\n", kFilasExcel,
                mejor_excel, mejor_libxlsx, mejor_excel / mejor_libxlsx);

    QString error;
    const auto definicion = n_definicion_de_reporte::cargar(QStringLiteral("wr_libro_diario_V190124"), &error);
    // A failed load skips the generation and yields null, so the single check below covers both
    // steps and error holds the message of whichever failed.
    auto diario_def = definicion ? n_generador_de_reporte::generar(*definicion, {"Empresa", "1-2", "Libro diario", "", "01/01/2024"},
                                                                  {}, &error)
                                 : nullptr;
    if (!diario_def) {
        std::fprintf(stderr, "el libro diario no se define: %s\n", qPrintable(error));
        return 1;
    }
    rt::DataWindow diario;
    diario.create(diario_def);
    llenar_diario(diario, kLineasDiario);
    int paginas_ajustadas = 0, paginas_fijas = 0;
    double ajustado = 1e18, fijo = 1e18;
    for (int vuelta = 0; vuelta < 3; ++vuelta)
        ajustado = std::min(ajustado, paginar(diario, &paginas_ajustadas));
    // Has to come after the wrapped measurement: it changes the same DataWindow, keeping its rows,
    // so the two timings differ only in whether these two columns may grow.
    diario.modify(QStringLiteral("nombre_cuenta.height.autosize=no descripcion.height.autosize=no"));
    for (int vuelta = 0; vuelta < 3; ++vuelta)
        fijo = std::min(fijo, paginar(diario, &paginas_fijas));
    std::printf("libro diario, %d líneas: páginas con texto ajustado %.0f ms (%d páginas), en una línea %.0f ms (%d páginas)\n",
                kLineasDiario, ajustado, paginas_ajustadas, fijo, paginas_fijas);
    // Missing a goal does not change the exit status; the ratios are only printed. Only a journal
    // that cannot be defined returns 1.
    return 0;
}
