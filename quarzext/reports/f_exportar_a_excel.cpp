/*
 * Writes a report to an Excel workbook and tells the user why when it cannot. The rows are counted
 * through a registered function and compared with what a sheet holds, then the options are
 * translated into the exporter's and the file is written. Without options, the defaults of
 * n_opciones_excel apply.
 */
#include "reports/f_exportar_a_excel.h"

#include "core/FunctionRegistry.h"
#include "core/Registration.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwExport.h"
#include "platform/Desktop.h"
#include "reports/n_opciones_excel.h"
#include "win/HourGlass.h"
#include "win/MessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {
// The rows one worksheet holds below its heading row.
constexpr std::int64_t k_filas_por_hoja = 1048575;
}

std::int16_t f_exportar_a_excel(rt::DataWindow* reporte, const QString& ruta, n_opciones_excel* opciones)
{
    if (!reporte)
        return -1;
    // Counted before anything is written, so that a refusal leaves no file.
    const std::int64_t filas =
        rt::FunctionRegistry::instance()
            .call(QStringLiteral("f_filas_a_exportar"), {rt::Value(static_cast<rt::Object*>(reporte))})
            .to_int64()
            .value_or(reporte->row_count());
    // 1048575 rows still go; one more is refused.
    if (filas > k_filas_por_hoja) {
        // A fixed locale, so the thousands are grouped as "1,048,575" whatever the machine's
        // settings.
        const QLocale numeros(QLocale::English, QLocale::UnitedStates);
        rt::message_box(QStringLiteral("Exportar a Excel"),
                        QStringLiteral("El resultado tiene %1 filas y una hoja de Excel admite %2. Reduzca el rango de "
                                       "fechas.")
                            .arg(numeros.toString(qlonglong(filas)), numeros.toString(qlonglong(k_filas_por_hoja))),
                        rt::Icon::Exclamation);
        return -1;
    }
    // Declared apart because `o` may refer to it until the end of the function.
    const n_opciones_excel ninguna;
    const n_opciones_excel& o = opciones ? *opciones : ninguna;
    rt::DwExport::XlsxOptions como;
    // ib_sin_formato overrides both the number and the date option; the column widths do not
    // depend on it.
    como.numbers = o.ib_numeros && !o.ib_sin_formato;
    como.dates = o.ib_fechas && !o.ib_sin_formato;
    como.fit_widths = o.ib_ajustar_anchos;
    int rc;
    {
        // The block ends the hourglass before a message box can come up.
        rt::HourGlass ocupado;
        rc = rt::DwExport(*reporte, o.ib_encabezados).save_xlsx(ruta, como);
    }
    if (rc != 1) {
        const QFileInfo destino(ruta);
        // Of the possible causes only a missing folder can be checked here, so the other text
        // lists the rest.
        const QString por_que = !destino.absoluteDir().exists()
                                    ? QStringLiteral("la carpeta %1 no existe.").arg(destino.absolutePath())
                                    : QStringLiteral("no se pudo escribir en la carpeta %1, o el archivo está abierto "
                                                     "en otro programa, o el reporte tiene más filas de las que caben "
                                                     "en una hoja.")
                                          .arg(destino.absolutePath());
        rt::message_box(QStringLiteral("Exportar a Excel"),
                        QStringLiteral("No se pudo exportar el reporte a %1: %2").arg(destino.fileName(), por_que),
                        rt::Icon::Exclamation);
        return -1;
    }
    // The workbook is already written at this point, so failing to open it is told as information
    // and the result is still 1.
    if (o.ib_abrir && !rt::Desktop::open(ruta))
        rt::message_box(QStringLiteral("Exportar a Excel"),
                        QStringLiteral("El libro se guardó en %1, pero no hay un programa que lo abra.").arg(ruta),
                        rt::Icon::Information);
    return 1;
}

RT_REGISTER_FUNCTION(f_exportar_a_excel);
// f_exportar_a_excel reaches this by name through the registry, and takes row_count() itself when
// the call gives no number.
RT_REGISTER_FUNCTION_AS(f_filas_a_exportar, [](rt::DataWindow* reporte) -> std::int64_t {
    return reporte ? reporte->row_count() : 0;
});
