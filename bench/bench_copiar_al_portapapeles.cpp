// Copying a report's rows to the clipboard: 100,000 rows of 8 mixed columns through the clipboard
// export window, against a plain loop that turns the same values into text and joins them
// (goal: at most 2 times). Prints each run and the median ratio.
#include "core/Application.h"
#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"
#include "dw/view/DataWindow.h"
#include "quarzext.h"
#include "reportparams/w_salvar_datawindow_clipboard.h"
#include "win/Window.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kRuns = 5;

// The order of the columns here is the order in which main appends each row's values. Only monto
// and fecha carry a display format.
const char* const k_definicion = R"json({
  "name": "d_bench_copiar", "style": "tabular",
  "columns": [ { "name": "cuenta", "type": "char(10)" }, { "name": "nombre", "type": "char(40)" },
               { "name": "monto", "type": "decimal(2)" }, { "name": "fecha", "type": "date" },
               { "name": "registro", "type": "datetime" }, { "name": "linea", "type": "long" },
               { "name": "tasa", "type": "number" }, { "name": "activo", "type": "char(1)" } ],
  "bands": { "detail": { "height": 64 } },
  "objects": [
    { "type": "column", "name": "cuenta", "x": 0, "y": 0, "width": 300, "height": 64 },
    { "type": "column", "name": "nombre", "x": 310, "y": 0, "width": 900, "height": 64 },
    { "type": "column", "name": "monto", "x": 1220, "y": 0, "width": 300, "height": 64, "format": "#,##0.00" },
    { "type": "column", "name": "fecha", "x": 1530, "y": 0, "width": 300, "height": 64, "format": "dd/mm/yyyy" },
    { "type": "column", "name": "registro", "x": 1840, "y": 0, "width": 400, "height": 64 },
    { "type": "column", "name": "linea", "x": 2250, "y": 0, "width": 200, "height": 64 },
    { "type": "column", "name": "tasa", "x": 2460, "y": 0, "width": 200, "height": 64 },
    { "type": "column", "name": "activo", "x": 2670, "y": 0, "width": 100, "height": 64 } ]
})json";

// Spreads amounts of both signs over -100000000 to 99999999 cents, the same on each run. Row 0
// gives -1,000,000.00 and row 1 gives 7919 - 100000000 = -99992081 cents, or -999,920.81.
long long cents_of(int i) { return (static_cast<long long>(i) * 7919 % 200000000) - 100000000; }

// The same values turned into text one by one and joined, with nothing else done.
double plain_loop(const rt::DwBuffer& data, qsizetype& size)
{
    // Rows count from 1 in the buffer and columns from 0. Separators go between values, not after
    // them, so no tab or line break trails. The elapsed time is returned in milliseconds.
    QElapsedTimer t;
    t.start();
    QString text;
    for (int r = 1; r <= data.row_count(); ++r) {
        if (r > 1)
            text += u'\n';
        for (int c = 0; c < 8; ++c) {
            if (c)
                text += u'\t';
            text += data.item(r, c).to_string();
        }
    }
    // Handed back so the length can be printed beside the clipboard's, which shows whether both
    // sides built text of similar size.
    size = text.size();
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform when constructed. A platform already
    // set in the environment is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    rt::Application runtime;
    quarzext_load();

    rt::DataWindow dw;
    if (dw.create(rt::DwDefinition::from_json(QByteArray(k_definicion))) != 1) {
        std::fprintf(stderr, "no definition\n");
        return 1;
    }
    // Rows go straight into the DataWindow's own buffer, so no database is needed, and the plain
    // loop later reads these same values.
    rt::DwBuffer& data = dw.store().data();
    for (int i = 0; i < kRows; ++i) {
        // 2024 has 366 days, so the dates run from 1 January to 31 December and then start over at
        // row 366.
        const QDate dia = QDate(2024, 1, 1).addDays(i % 366);
        data.append_retrieved({QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Cuenta número %1").arg(i),
                               rt::Decimal::from_scaled(cents_of(i), 2), dia, QDateTime(dia, QTime(i % 24, i % 60)),
                               std::int32_t(i), rt::Decimal::from_scaled(i % 1000, 3), i % 2 ? "S" : "N"});
    }
    // The rows were added directly to the buffer, so the DataWindow is told of them before the
    // export window uses it.
    dw.changed();

    // The export window gets the DataWindow as its opening parameter, passed as the base object
    // type. The cast yields null if the window opened is of another type, and the run stops there.
    auto* w = dynamic_cast<w_salvar_datawindow_clipboard*>(
        rt::Window::open_with_parm(QStringLiteral("w_salvar_datawindow_clipboard"), rt::Value(static_cast<rt::Object*>(&dw))));
    if (!w) {
        std::fprintf(stderr, "the window did not open\n");
        return 1;
    }
    std::vector<double> ratios;
    // Each run times the copy and then the loop and keeps their ratio. The final figure is the
    // median of those five ratios, not the ratio of two medians.
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        w->of_copiar_al_portapapeles();
        const double copia = double(t.nsecsElapsed()) / 1e6;
        qsizetype plano_size = 0;
        const double plano = plain_loop(data, plano_size);
        ratios.push_back(copia / plano);
        // The clipboard is read back only here, after both timings, so fetching its text costs
        // neither side.
        std::printf("run %d: copy %.0f ms (%lld chars), plain loop %.0f ms (%lld chars), ratio %.2f\n", run + 1, copia,
                    static_cast<long long>(QApplication::clipboard()->text().size()), plano,
                    static_cast<long long>(plano_size), copia / plano);
    }
    std::printf("copy of %d rows x 8 columns: median ratio %.2f (goal <= 2)\n", kRows, median(ratios));
    w->close();
    return 0;
}
