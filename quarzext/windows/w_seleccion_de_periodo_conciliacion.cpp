/*
 * Lists the reconciliation periods of the open company and lets the user add the next month from
 * the same window. The added button calls of_nuevo_periodo, which works out the month from the
 * highest numero, inserts and commits it, then refills the list through recuperar and selects the
 * new row. All steps use the program's main transaction and the company in gs_empresa.
 */
#include "windows/w_seleccion_de_periodo_conciliacion.h"

#include "app/globals.h"
#include "catalogs/f_nuevo_id.h"
#include "core/Clock.h"
#include "core/Registration.h"
#include "db/DbErrorText.h"
#include "db/Transaction.h"
#include "periods/f_nombre_del_mes.h"
#include "win/MessageBox.h"

#include <QDate>
#include <QTableWidget>

w_seleccion_de_periodo_conciliacion::w_seleccion_de_periodo_conciliacion()
    : w_seleccion_de_fila(QStringLiteral("w_seleccion_de_periodo_conciliacion"),
                          QStringLiteral("Selección de período de conciliación"),
                          QStringLiteral("Seleccione el período de conciliación:"),
                          {QStringLiteral("Período"), QStringLiteral("Del"), QStringLiteral("Al")})
{
}

void w_seleccion_de_periodo_conciliacion::create_controls()
{
    // The base controls are created first, and the extra button is then added to them.
    w_seleccion_de_fila::create_controls();
    agregar_boton("cb_nuevo", QStringLiteral("&Nuevo periodo"), [this] { of_nuevo_periodo(); });
}

void w_seleccion_de_periodo_conciliacion::recuperar(const QString&)
{
    if (qz::gs_empresa.isEmpty())
        return;
    // The key comes first in the SELECT, so the dates are visible columns 1 and 2. They are
    // rewritten from ISO form, 2025-01-31 becoming 31/01/2025; text that is not an ISO date would
    // turn blank.
    if (!leer(QStringLiteral("SELECT id_periodo_conciliacion, mes_nombre, fecha_inicio, fecha_final FROM periodos_conciliacion "
                             "WHERE idf_empresa = ? ORDER BY numero DESC"),
              {qz::gs_empresa}))
        return;
    // The days as the user writes them.
    for (int fila = 0; fila < dw_lista()->rowCount(); ++fila)
        for (int columna : {1, 2})
            if (QTableWidgetItem* celda = dw_lista()->item(fila, columna))
                celda->setText(QDate::fromString(celda->text(), Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy")));
}

std::int16_t w_seleccion_de_periodo_conciliacion::of_nuevo_periodo()
{
    rt::Transaction* tr = qz::transaccion();
    if (qz::gs_empresa.isEmpty() || !tr || !tr->is_connected())
        return -1;
    // The steps share one error string: each failure fills it, the insert runs only while it is
    // empty, and a single block at the end rolls back and reports.
    std::int32_t ultimo = 0;
    QDate inicio;
    QString llave;
    QString error;
    if (tr->select_into(QStringLiteral("SELECT COALESCE(MAX(numero), 0) FROM periodos_conciliacion WHERE idf_empresa = ?"),
                        {qz::gs_empresa}, {ultimo})
        != 0) {
        error = rt::DbErrorText::for_user(*tr);
    } else {
        // numero holds year × 100 + month. From 202412 the division gives 2024 and the remainder
        // 12, so one month later is 1 January 2025. COALESCE gives 0 when there are no periods,
        // and then the first day of the current month is used: on the 17th, 1 - 17 goes back 16
        // days.
        inicio = ultimo > 0 ? QDate(ultimo / 100, ultimo % 100, 1).addMonths(1) : rt::Clock::today().addDays(1 - rt::Clock::today().day());
        llave = f_nuevo_id();
        if (llave.isEmpty())
            error = QStringLiteral("No se pudo obtener una llave nueva.");
    }
    if (error.isEmpty()) {
        const QString mes_nombre = f_nombre_del_mes(std::int16_t(inicio.month())) + u' ' + QString::number(inicio.year());
        // The last day is found by going one month ahead and one day back, which handles months of
        // any length: 1 February 2025 gives 28 February. The commit is tried only after the insert
        // succeeds.
        if (tr->execute(QStringLiteral("INSERT INTO periodos_conciliacion (id_periodo_conciliacion, idf_empresa, numero, "
                                       "mes_nombre, fecha_inicio, fecha_final) VALUES (?, ?, ?, ?, ?, ?)"),
                        {llave, qz::gs_empresa, std::int32_t(inicio.year() * 100 + inicio.month()), mes_nombre, inicio,
                         inicio.addMonths(1).addDays(-1)})
                != 0
            || tr->commit() != 0)
            error = rt::DbErrorText::for_user(*tr);
    }
    if (!error.isEmpty()) {
        // The error text was taken before this rollback, and the rollback comes before the box so
        // that the transaction does not wait on the user.
        tr->rollback();
        rt::message_box(QStringLiteral("Nuevo periodo"),
                        QStringLiteral("No se pudo crear el periodo de conciliación.\n") + error,
                        rt::Icon::StopSign);
        return -1;
    }
    // The old rows go first, then the list is read again so the new period appears in its sorted
    // place and can be selected by its key.
    vaciar();
    recuperar({});
    elegir(llave);
    return 1;
}

RT_REGISTER_CLASS(w_seleccion_de_periodo_conciliacion);
