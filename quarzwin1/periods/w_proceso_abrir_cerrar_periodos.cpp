/*
 * Lists the company's monthly periods in dw_1_ and switches the state of the one on the current
 * row: an open period goes to of_cerrar_periodos(), any other to of_abrir_periodos(). Closing
 * takes each period through of_cerrar_un_periodo(), which has of_acumular_saldos() fill the hidden
 * dw_2_ with balance rows, and then saves both grids and commits. The named statements, the grids
 * and the commit all share the program's transaction, so they succeed or are undone together. The
 * grids' update flags are cleared only after a commit, and failures in either run end in
 * fracaso(), which rolls back and reads the list again.
 */
#include "periods/w_proceso_abrir_cerrar_periodos.h"

#include "app/globals.h"
#include "core/Decimal.h"
#include "core/Log.h"
#include "core/FunctionRegistry.h"
#include "core/Registration.h"
#include "db/DbErrorText.h"
#include "db/Transaction.h"
#include "dw/DataStore.h"
#include "dw/view/DataWindow.h"
#include "platform/Help.h"
#include "services/f_avisar_cambio_en_libros.h"
#include "sheets/vo_botones.h"
#include "win/HourGlass.h"
#include "win/Keyboard.h"
#include "win/MessageBox.h"
#include "win/Units.h"

#include <QLabel>

#include <map>

namespace {

constexpr int k_ancho = 2600;
constexpr int k_alto = 1900;
constexpr int k_borde = 20;
constexpr int k_alto_barra = 140;
constexpr int k_alto_mensaje = 80;

// State column of dw_1_: closing writes "N", opening writes "S", and ue_cambiar() takes only "S"
// as open.
const QString k_abierto = QStringLiteral("periodo_abierto");
// Firebird's SQLCODE when a row stayed locked by another transaction past the time-out.
constexpr int k_bloqueo = -913;

// A statement of the period's books, run by name on the program's transaction: 0, or the
// transaction's failure.
int sentencia(const char* nombre, const QString& periodo)
{
    // A result that is not a number counts as -1, so callers need only test for 0.
    return int(rt::FunctionRegistry::instance().call(QString::fromLatin1(nombre), {periodo}).int_or(-1));
}

QString texto_del_error()
{
    // Callers get this text before they roll back, so it describes the statement that failed. It
    // also works without a transaction, which lets them call it after finding none.
    rt::Transaction* tr = qz::transaccion();
    return tr ? rt::DbErrorText::for_user(*tr) : QStringLiteral("No hay conexión con la base de datos.");
}

} // namespace

w_proceso_abrir_cerrar_periodos::w_proceso_abrir_cerrar_periodos() : rt::Window(rt::WindowType::Main)
{
    set_class_name(QStringLiteral("w_proceso_abrir_cerrar_periodos"));
    define_event(QStringLiteral("ue_cambiar"), &w_proceso_abrir_cerrar_periodos::ue_cambiar);
    define_event(QStringLiteral("ue_ayuda"), [](const rt::Args&) {
        rt::Help::show_topic(k_tema_de_ayuda);
        return rt::Value();
    });
    define_event(QStringLiteral("ue_cerrar"), [this](const rt::Args&) {
        close();
        return rt::Value();
    });
    define_event(QStringLiteral("key"), &w_proceso_abrir_cerrar_periodos::tecla);
    define_event(QStringLiteral("close"), &w_proceso_abrir_cerrar_periodos::close_event);
}

w_proceso_abrir_cerrar_periodos::~w_proceso_abrir_cerrar_periodos() = default;

void w_proceso_abrir_cerrar_periodos::create_controls()
{
    set_title(QStringLiteral("Abrir o cerrar un período mensual"));
    resize(k_ancho, k_alto);

    st_mensaje_ = new QLabel(widget());
    st_mensaje_->setObjectName(QStringLiteral("st_mensaje"));

    uo_1_ = std::make_unique<vo_botones>();
    uo_1_->widget()->setObjectName(QStringLiteral("uo_1"));
    uo_1_->place_on(this);
    uo_1_->set_script(QStringLiteral("constructor"), [this](const rt::Args&) {
        uo_1_->of_agregar_boton(1, QStringLiteral("switch2.jpg"), QString(), QStringLiteral("ue_Cambiar"),
                                QStringLiteral("Cambiar el estado"));
        uo_1_->of_agregar_boton(6, QStringLiteral("Help.png"), QString(), QStringLiteral("ue_ayuda"), QStringLiteral("Ayuda"));
        return rt::Value();
    });
    uo_1_->trigger_event(QStringLiteral("constructor"));

    dw_2_ = std::make_unique<rt::DataWindow>();
    dw_2_->widget()->setObjectName(QStringLiteral("dw_2"));
    dw_2_->place_on(this);
    dw_2_->set_dataobject(QStringLiteral("d_saldos_de_cuentas"));
    // Never shown or retrieved: this grid only carries the balance rows from of_acumular_saldos()
    // to the update in of_cerrar_periodos().
    dw_2_->set_visible(false);
    dw_2_->set_trans_object(qz::transaccion());

    dw_1_ = std::make_unique<rt::DataWindow>();
    dw_1_->widget()->setObjectName(QStringLiteral("dw_1"));
    dw_1_->place_on(this);
    dw_1_->set_dataobject(QStringLiteral("d_periodos_de_la_empresa"));
    // The grid gets keys of its own while it has the focus, so it shares the window's handler and
    // Ctrl+Q closes the window from there too.
    dw_1_->set_script(QStringLiteral("key"), [this](const rt::Args& a) { return tecla(a); });

    uo_1_->move(k_borde, k_borde);
    st_mensaje_->setGeometry(rt::Units::to_px(k_borde, 2 * k_borde + k_alto_barra, k_ancho - 2 * k_borde, k_alto_mensaje));
    // The grid starts at 60 + 140 + 80 = 280 and is 1900 - 280 - 80 = 1540 high, so it ends 80
    // units above the window's height.
    const int y = 3 * k_borde + k_alto_barra + k_alto_mensaje;
    dw_1_->move(k_borde, y);
    dw_1_->resize(k_ancho - 2 * k_borde, k_alto - y - 4 * k_borde);

    // With no company open the list stays empty, and both runs return 0 for want of a current row.
    if (qz::gs_empresa.isEmpty())
        return;
    dw_1_->set_trans_object(qz::transaccion());
    dw_1_->retrieve({qz::gs_empresa});
    dw_1_->set_focus();
    dw_1_->modify(QStringLiteral("datawindow.color='%1'").arg(qz::gl_color_fondo));
    dw_1_->set_row_focus_indicator(rt::DataWindow::RowFocusIndicator::Hand);
}

rt::Value w_proceso_abrir_cerrar_periodos::tecla(const rt::Args& a)
{
    if (a.value(0).int_or(0) == 'Q' && rt::Keyboard::is_down(rt::Keyboard::Control)) {
        // Posted, not run here, so that the key handler returns before the window and the grid
        // that sent the key start closing.
        post_event(QStringLiteral("ue_cerrar"));
        return rt::Value(std::int32_t(1));
    }
    return rt::Value(std::int32_t(0));
}

QString w_proceso_abrir_cerrar_periodos::nombre(int fila) const { return dw_1_->get_item_string(fila, QStringLiteral("nombre")); }
QString w_proceso_abrir_cerrar_periodos::llave(int fila) const
{
    return dw_1_->get_item_string(fila, QStringLiteral("id_periodo_mensual"));
}
QString w_proceso_abrir_cerrar_periodos::estado(int fila) const { return dw_1_->get_item_string(fila, k_abierto); }

rt::Value w_proceso_abrir_cerrar_periodos::ue_cambiar(const rt::Args&)
{
    const int fila = dw_1_->get_row();
    if (fila <= 0)
        return {};
    // Only "S" leads to closing; an empty or other state is treated as closed and leads to
    // opening.
    if (estado(fila) == u"S")
        of_cerrar_periodos();
    else
        of_abrir_periodos();
    return {};
}

void w_proceso_abrir_cerrar_periodos::mostrar_mensaje(const QString& texto)
{
    st_mensaje_->setText(texto);
    // Painted at once: the event loop does not run during a closing run.
    st_mensaje_->repaint();
}

void w_proceso_abrir_cerrar_periodos::fracaso(const QString& titulo, const QString& texto, const QString& detalle)
{
    if (rt::Transaction* tr = qz::transaccion())
        tr->rollback();
    // Noted before the list is read again, which can move the current row. The rollback comes
    // earlier still, so the read brings back the states from before the failed work.
    const int fila = dw_1_->get_row();
    dw_1_->retrieve({qz::gs_empresa});
    // Drops the balance rows of the failed period, which would otherwise stay pending in the
    // buffer.
    dw_2_->reset();
    if (fila > 0 && fila <= dw_1_->row_count())
        dw_1_->set_row(fila);
    mostrar_mensaje(texto);
    // Shown last because it waits for the user: by now the transaction is over and its locks are
    // released.
    rt::message_box(titulo, texto + QStringLiteral("\n") + detalle, rt::Icon::StopSign);
}

std::int32_t w_proceso_abrir_cerrar_periodos::of_abrir_periodos()
{
    const int fila = dw_1_->get_row();
    if (fila <= 0)
        return 0;
    const QString usuario = qz::gs_usuario.toLower();
    // Compared in lower case, so "Admin" is accepted as well; the message shows the name as it was
    // given.
    if (usuario != u"admin" && usuario != u"administrador") {
        rt::message_box(QStringLiteral("Error"),
                        QStringLiteral("Se requiere que el usuario administrador (admin) abra los periodos y no puede permitirlo a [") +
                            qz::gs_usuario + QStringLiteral("]"));
        return -1;
    }
    if (rt::message_box(QStringLiteral("Abrir un mes para operación..."),
                        QStringLiteral("¿Está seguro que desea abrir el período y TODOS los posteriores ?"), rt::Icon::Question,
                        rt::Buttons::YesNo, 2) != 1)
        return -1;
    rt::HourGlass reloj;
    // One transaction for the whole run: the first period that cannot be opened undoes it.
    for (int f = fila; f <= dw_1_->row_count(); ++f) {
        // Goes on to the last row of the list across fiscal years, unlike the reopening in
        // of_cerrar_un_periodo(), which stops at the end of one year. Starting at row 3 of 12, a
        // failure at row 7 also undoes rows 3 to 6.
        if (sentencia("f_abrir_periodo_mensual", llave(f)) != 0) {
            fracaso(QStringLiteral("Error"), QStringLiteral("No pude abrir el periodo ") + nombre(f), texto_del_error());
            return -1;
        }
        dw_1_->set_item(f, k_abierto, QStringLiteral("S"));
    }
    rt::Transaction* tr = qz::transaccion();
    // The update leaves the rows marked as changed, because they are not stored for good until the
    // commit works; reset_update() below clears the marks after that.
    if (dw_1_->update(false, false) != 1 || !tr || tr->commit() != 0) {
        fracaso(QStringLiteral("Error"), QStringLiteral("No pude abrir los periodos"), texto_del_error());
        return -1;
    }
    rt::log_info(QStringLiteral("Abrió los períodos desde %1, empresa %2").arg(nombre(fila), qz::gs_empresa));
    dw_1_->reset_update();
    // Called after the commit, so that whatever reads the books in response finds the new states.
    f_avisar_cambio_en_libros(qz::gs_empresa);
    return 1;
}

std::int32_t w_proceso_abrir_cerrar_periodos::of_cerrar_periodos()
{
    const int fila = dw_1_->get_row();
    if (fila <= 0)
        return 0;
    if (rt::message_box(QStringLiteral("Cerrar el periodo..."), QStringLiteral("¿Está seguro que desea cerrar el período?"),
                        rt::Icon::StopSign, rt::Buttons::YesNo, 2) != 1)
        return 0;
    int primera = fila;
    if (fila > 1 && estado(fila - 1) == u"S") {
        // Answering No gives up the whole run: the chosen period is not closed either.
        if (rt::message_box(QStringLiteral("Problema..."),
                            QStringLiteral("Los periodos previos no están cerrados. ¿Quiere cerrar los periodos previos?"),
                            rt::Icon::Information, rt::Buttons::YesNo, 1) != 1)
            return -1;
        // Walks back to the nearest closed period and starts just after it. With row 1 closed,
        // rows 2 and 3 open and row 4 chosen, f stops at 1 and the run covers 2 to 4; with none
        // closed, f reaches 0 and the run starts at row 1.
        int f = fila - 1;
        while (f > 0 && estado(f) != u"N")
            --f;
        primera = f + 1;
    }
    // Oldest first, so the balances just committed for one period can serve as the start of the
    // next.
    for (int f = primera; f <= fila; ++f) {
        const QString periodo = llave(f);
        const QString anterior = f > 1 ? llave(f - 1) : QString();
        {
            rt::HourGlass reloj;
            mostrar_mensaje(QStringLiteral("Cerrando ") + nombre(f));
            rt::Transaction* tr = qz::transaccion();
            bool cerrado = of_cerrar_un_periodo(periodo, anterior) == 1;
            if (cerrado) {
                // of_cerrar_un_periodo() leaves this mark to its caller. The update below writes
                // it together with the later periods set back to open, then the balances, and the
                // commit is reached only if both succeed.
                dw_1_->set_item(f, k_abierto, QStringLiteral("N"));
                cerrado = dw_1_->update(false, false) == 1 && dw_2_->update(false, false) == 1 && tr && tr->commit() == 0;
            }
            if (!cerrado) {
                // Read before fracaso() rolls back, while the transaction still holds the
                // failure's codes. Only a lock time-out gets the advice to try again; other
                // failures show the database's own text.
                const bool ocupado = tr && tr->sql_code() == -1 && tr->sql_db_code() == k_bloqueo;
                fracaso(QStringLiteral("Error"), QStringLiteral("No pude cerrar el periodo ") + nombre(f),
                        ocupado ? QStringLiteral("Otro usuario todavía está guardando documentos en «%1»; el período sigue abierto. "
                                                 "Intente de nuevo en un momento.")
                                      .arg(nombre(f))
                                : texto_del_error());
                // Periods closed earlier in the run stay closed: if row 4 fails after rows 2 and
                // 3, those two are already committed.
                return -1;
            }
            rt::log_info(QStringLiteral("Cerró el período %1, empresa %2").arg(nombre(f), qz::gs_empresa));
            // Without this the next period's update, or the one in close_event(), would send the
            // same rows again.
            dw_1_->reset_update();
            dw_2_->reset_update();
            f_avisar_cambio_en_libros(qz::gs_empresa);
        }
    }
    mostrar_mensaje(QStringLiteral("Proceso de cierre terminado"));
    return 1;
}

std::int32_t w_proceso_abrir_cerrar_periodos::of_cerrar_un_periodo(const QString& periodo, const QString& anterior)
{
    // The row the user chose, which in a longer run is not the row of periodo: closing rows 2 to 4
    // looks for periods to reopen from row 5 on each pass, so it never touches rows the run itself
    // is closing.
    const int elegida = dw_1_->get_row();
    // The period's row first: a document another station is writing into it commits before
    // (and is counted) or waits until this period is committed.
    if (sentencia("f_tomar_periodo_mensual", periodo) != 0 || sentencia("f_borrar_saldos_de_periodo", periodo) != 0)
        return -1;
    // The period's old balances are deleted by now, so closing it a second time does not double
    // them. The new rows exist only in dw_2_ until the caller's update writes them in this same
    // transaction.
    if (of_acumular_saldos(periodo, anterior) != 1 || sentencia("f_marcar_saldos_al_dia", periodo) != 0)
        return -1;
    const QString ano = dw_1_->get_item_string(elegida, QStringLiteral("idf_periodo_anual"));
    // Only the later periods that are not open change: an open one's row is left alone, so a
    // save going on in it neither blocks this closing nor is blocked by it.
    for (int f = elegida + 1; f <= dw_1_->row_count(); ++f) {
        // Stopping at the first different year relies on the list keeping the periods of a year
        // together.
        if (dw_1_->get_item_string(f, QStringLiteral("idf_periodo_anual")) != ano)
            break;
        if (estado(f) != u"S")
            dw_1_->set_item(f, k_abierto, QStringLiteral("S"));
    }
    return 1;
}

std::int32_t w_proceso_abrir_cerrar_periodos::of_acumular_saldos(const QString& periodo, const QString&)
{
    // Empties the buffer only, so that it holds this period alone; balances already stored for
    // earlier periods stay in the database.
    dw_2_->reset();
    // One row per account: the period's movements plus the balance at its start, each missing
    // amount counting as 0. The start is the previous period's stored closing when it holds,
    // and otherwise the latest one that does plus the lines after it: the same reading the
    // reports use.
    std::map<QString, rt::Decimal> saldos;
    // Adds one column of a query into the totals by account. Both reads feed the same map, so an
    // account found in only one of them still gets a row: 100 at the start and 50 of movements
    // give 150, and 100 with no movements stays 100.
    const auto sumar = [&saldos](const QString& dataobject, const rt::Args& args, const QString& columna) {
        rt::DataStore cursor;
        cursor.set_dataobject(dataobject);
        cursor.set_trans_object(qz::transaccion());
        // Only a negative count is a failure; a query that finds no rows adds nothing and the
        // closing goes on.
        if (cursor.retrieve(args) < 0)
            return false;
        for (int r = 1; r <= cursor.row_count(); ++r)
            saldos[cursor.get_item_string(r, QStringLiteral("idf_cuenta_contable"))] +=
                cursor.get_item_decimal(r, columna).value_or(rt::Decimal());
        return true;
    };
    if (!sumar(QStringLiteral("d_movimientos_del_periodo"), {periodo}, QStringLiteral("monto")))
        return -1;
    if (!sumar(QStringLiteral("d_saldos_al_inicio"), {qz::gs_empresa, periodo}, QStringLiteral("saldo")))
        return -1;
    // Accounts whose total comes to 0 are stored too: 100 at the start and -100 of movements still
    // make a row.
    for (const auto& [cuenta, saldo] : saldos) {
        const int r = dw_2_->insert_row(0);
        dw_2_->set_item(r, QStringLiteral("idf_empresa"), qz::gs_empresa);
        dw_2_->set_item(r, QStringLiteral("idf_periodo_mensual"), periodo);
        dw_2_->set_item(r, QStringLiteral("idf_Cuenta_contable"), cuenta);
        dw_2_->set_item(r, QStringLiteral("saldo"), saldo);
    }
    return 1;
}

rt::Value w_proceso_abrir_cerrar_periodos::close_event(const rt::Args&)
{
    rt::Transaction* tr = qz::transaccion();
    // Without a company the grid was never connected, and without a transaction there is nowhere
    // to save.
    if (qz::gs_empresa.isEmpty() || !tr)
        return {};
    // Runs commit their own work; what the grid still holds is saved here, or rolled back.
    if (dw_1_->update(false, false) != 1 || tr->commit() != 0) {
        // Taken before the rollback, so the message gives the reason for the failed save.
        const QString detalle = texto_del_error();
        tr->rollback();
        rt::message_box(QStringLiteral("Error"), QStringLiteral("No se guardó el estado de los periodos.\n") + detalle,
                        rt::Icon::StopSign);
    }
    return {};
}

RT_REGISTER_CLASS(w_proceso_abrir_cerrar_periodos);
