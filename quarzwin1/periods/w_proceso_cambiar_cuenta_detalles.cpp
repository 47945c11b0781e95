/*
 * Moves the listed lines to another account, in the grid first and in the database only on saving.
 * The base window posts ue_recuperar, which fills both grids; ue_cambiar checks the rows of dw_1
 * and then overwrites their account; of_salvar takes the period's row, repeats the checks, updates
 * and commits. The pending changes live in dw_1 alone, and closequery and has_unsaved_changes find
 * them through its modified count.
 */
#include "periods/w_proceso_cambiar_cuenta_detalles.h"

#include "app/globals.h"
#include "core/FunctionRegistry.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "sheets/vo_botones.h"
#include "win/MessageBox.h"

namespace {

constexpr int k_alto_totales = 170;

// The text is trimmed so that a padded state still equals N and a blank key counts as empty; the
// callers test for just that.
QString llamar(const char* funcion, const rt::Args& argumentos)
{
    return rt::FunctionRegistry::instance().call(QString::fromLatin1(funcion), argumentos).string_or().trimmed();
}

} // namespace

w_proceso_cambiar_cuenta_detalles::w_proceso_cambiar_cuenta_detalles()
    : w_proceso_de_periodo(QStringLiteral("w_proceso_cambiar_cuenta_detalles"), QStringLiteral("Cambiar la cuenta de los detalles"),
                           QStringLiteral("d_proceso_cambiar_cuenta_detalles"), k_tema_de_ayuda)
{
    define_event(QStringLiteral("ue_cambiar"), &w_proceso_cambiar_cuenta_detalles::ue_cambiar);
    define_event(QStringLiteral("ue_recuperar"), &w_proceso_cambiar_cuenta_detalles::ue_recuperar);
    define_event(QStringLiteral("ue_salvar"), [this](const rt::Args&) {
        of_salvar(true, true);
        return rt::Value();
    });
    define_event(QStringLiteral("closequery"), &w_proceso_cambiar_cuenta_detalles::closequery);
}

w_proceso_cambiar_cuenta_detalles::~w_proceso_cambiar_cuenta_detalles() = default;

void w_proceso_cambiar_cuenta_detalles::registrar_botones(vo_botones& barra)
{
    barra.of_agregar_boton(1, QStringLiteral("right.jpg"), QString(), QStringLiteral("ue_Cambiar"),
                           QStringLiteral("Preguntarme la cuenta destino y cambiar"));
    barra.of_agregar_boton(2, QStringLiteral("SaveToDisk.jpg"), QString(), QStringLiteral("ue_Salvar"),
                           QStringLiteral("Salvar los resultados"));
}

void w_proceso_cambiar_cuenta_detalles::crear_controles_propios()
{
    dw_2_ = std::make_unique<rt::DataWindow>();
    dw_2_->widget()->setObjectName(QStringLiteral("dw_2"));
    dw_2_->place_on(this);
    dw_2_->set_dataobject(QStringLiteral("d_proceso_cambiar_cuenta_totales"));
    // Bound even while no company is open.
    dw_2_->set_trans_object(qz::transaccion());
    preparar_grilla(*dw_2_);
}

void w_proceso_cambiar_cuenta_detalles::acomodar(int ancho, int alto)
{
    // In a height of 1900 the foot is 170 + 20 = 190, so dw_1 runs from 180 to 1670 and dw_2 from
    // 1710 to 1880, one border above the edge.
    acomodar_grilla(ancho, alto, k_alto_totales + k_borde);
    // The base lays out on a resize as soon as dw_1 exists, which is before dw_2 is made.
    if (dw_2_) {
        dw_2_->move(k_borde, alto - k_borde - k_alto_totales);
        dw_2_->resize(std::max(0, ancho - 2 * k_borde), k_alto_totales);
    }
}

// Asks until it has an open period and an account. Cancelling the period closes the window; a
// closed period or a cancelled account goes back to the period.
rt::Value w_proceso_cambiar_cuenta_detalles::ue_recuperar(const rt::Args&)
{
    for (;;) {
        is_periodo_mensual_ = elegir(QStringLiteral("w_seleccion_de_periodo"));
        if (is_periodo_mensual_.isEmpty()) {
            close();
            return {};
        }
        if (llamar("f_estado_de_periodo", {is_periodo_mensual_}) == u"N") {
            periodo_cerrado();
            continue;
        }
        const QString origen = elegir(QStringLiteral("w_seleccion_de_cuenta"), QStringLiteral("A") + is_periodo_mensual_);
        if (origen.isEmpty())
            continue;
        dw_1()->retrieve({is_periodo_mensual_, origen});
        dw_2_->retrieve({is_periodo_mensual_, origen});
        dw_1()->set_focus();
        return {};
    }
}

rt::Value w_proceso_cambiar_cuenta_detalles::ue_cambiar(const rt::Args&)
{
    const QString destino = elegir(QStringLiteral("w_seleccion_de_cuenta"), QStringLiteral("A"));
    if (destino.isEmpty())
        return {};
    // The lines store the account's key, not what the chooser answers, so the answer is translated
    // within the current company.
    const QString llave = llamar("f_id_cuenta_contable", {qz::gs_empresa, destino});
    // A line without an account would be lost from the books: nothing is changed.
    if (llave.isEmpty()) {
        rt::message_box(QStringLiteral("Error"),
                        QStringLiteral("No encuentro la cuenta [%1] en la empresa. No se cambió ningún detalle.").arg(destino),
                        rt::Icon::StopSign);
        return {};
    }
    // All lines are checked with the new account before the first is written, so a refusal leaves
    // the whole grid as it was.
    if (const QString motivo = revisar_lineas(llave); !motivo.isEmpty()) {
        rt::message_box(QStringLiteral("Error"), QStringLiteral("No se cambió ningún detalle.\n") + motivo, rt::Icon::StopSign);
        return {};
    }
    for (int fila = 1; fila <= dw_1()->row_count(); ++fila)
        dw_1()->set_item(fila, QStringLiteral("idf_cuenta_contable"), llave);
    rt::message_box(QStringLiteral("Terminado"),
                    QStringLiteral("Se han cambiado las cuentas de los detalles. Debe oprimir el boton de Salvar para que los "
                                   "cambios se guarden en la base de datos"),
                    rt::Icon::Information);
    return {};
}

// Stops at the first refused line and puts its document number before the reason, as in "Documento
// 12: reason". A grid without rows gives no reason.
QString w_proceso_cambiar_cuenta_detalles::revisar_lineas(const QString& cuenta) const
{
    for (int fila = 1; fila <= dw_1()->row_count(); ++fila) {
        const rt::Value linea = dw_1()->get_item(fila, u"linea");
        // ue_cambiar passes the target's key to try it before it is written; of_salvar passes an
        // empty one, because by then the rows carry their new account.
        const QString motivo =
            rt::FunctionRegistry::instance()
                .call(QStringLiteral("f_revisar_linea_de_documento"),
                      {qz::gs_empresa, cuenta.isEmpty() ? dw_1()->get_item(fila, u"idf_cuenta_contable") : rt::Value(cuenta),
                       dw_1()->get_item(fila, u"debe"), dw_1()->get_item(fila, u"haber"), linea})
                .string_or();
        if (!motivo.isEmpty())
            return QStringLiteral("Documento %1: %2").arg(dw_1()->get_item(fila, u"secuencia_mes_fiscal").string_or(), motivo);
    }
    return {};
}

void w_proceso_cambiar_cuenta_detalles::periodo_cerrado()
{
    rt::message_box(QStringLiteral("Periodo cerrado"),
                    QStringLiteral("El periodo está cerrado y sus saldos guardados ya no cuadrarían con sus detalles. Para cambiar "
                                   "la cuenta de sus detalles, el administrador debe abrir el periodo; después se cambian las "
                                   "cuentas y se vuelve a cerrar el periodo."),
                    rt::Icon::Exclamation);
}

// Rolls back before the message, so the period's row is not held while the user reads. The callers
// build the detail before this call, while the transaction still has its error. The transaction
// may be null, since of_salvar reports a missing connection this way too.
std::int32_t w_proceso_cambiar_cuenta_detalles::fracaso(const QString& detalle)
{
    if (rt::Transaction* tr = qz::transaccion())
        tr->rollback();
    rt::message_box(QStringLiteral("Error"), QStringLiteral("No se guardaron las cuentas de los detalles.\n") + detalle,
                    rt::Icon::StopSign);
    return -1;
}

std::int32_t w_proceso_cambiar_cuenta_detalles::of_salvar(bool preguntar, bool otra_seleccion)
{
    if (preguntar && rt::message_box(QStringLiteral("Confirmación"), QStringLiteral("¿Está seguro que desea guardar estar modificaciones?"),
                                     rt::Icon::Question, rt::Buttons::YesNo, 2) != 1)
        return 0;
    rt::Transaction* tr = qz::transaccion();
    if (!tr)
        return fracaso(texto_del_error());
    // With nothing modified, the period is neither locked nor checked.
    if (dw_1()->modified_count() > 0) {
        // The period's row held until the commit: another station that closed the period
        // meanwhile is seen here, and none can close it before these lines are stored.
        if (rt::FunctionRegistry::instance().call(QStringLiteral("f_tomar_periodo_mensual"), {is_periodo_mensual_}).int_or(-1) != 0)
            return fracaso(texto_del_error());
        if (llamar("f_estado_de_periodo", {is_periodo_mensual_}) == u"N") {
            // Frees the period's row before the message waits for the user; the grid's changes
            // stay pending.
            tr->rollback();
            periodo_cerrado();
            return -1;
        }
        // Again under the period's lock: the target may have got subaccounts meanwhile.
        if (const QString motivo = revisar_lineas({}); !motivo.isEmpty())
            return fracaso(motivo);
    }
    // The changes must still be pending if the commit fails, so the grid is cleared only after it,
    // by the resets below.
    if (dw_1()->update(false, false) == -1)
        return fracaso(texto_del_error(dw_1()));
    if (tr->commit() != 0)
        return fracaso(texto_del_error());
    rt::message_box(QStringLiteral("Mensaje"), QStringLiteral("Los datos se han guardado satisfactoriamente en la base de datos"),
                    rt::Icon::Information);
    dw_1()->reset();
    dw_2_->reset();
    // Posted, so the choosers open after this method has returned. closequery passes false, since
    // they must not open for a window that is closing.
    if (otra_seleccion)
        post_event(QStringLiteral("ue_recuperar"));
    return 1;
}

bool w_proceso_cambiar_cuenta_detalles::has_unsaved_changes() const { return dw_1() && dw_1()->modified_count() > 0; }

// Answers 0 to let the window close and 1 to keep it open.
rt::Value w_proceso_cambiar_cuenta_detalles::closequery(const rt::Args&)
{
    if (dw_1()->modified_count() == 0)
        return rt::Value(std::int32_t(0));
    switch (rt::message_box(QStringLiteral("Confirmación"),
                            QStringLiteral("Las cuentas cambiadas no se han guardado. ¿Desea guardarlas antes de cerrar?"),
                            rt::Icon::Question, rt::Buttons::YesNoCancel, 1)) {
    // No second question, as the user has just said yes. Any result but a stored one, such as a
    // period closed meanwhile, keeps the window open with its changes.
    case 1: return rt::Value(std::int32_t(of_salvar(false, false) == 1 ? 0 : 1));
    case 2: return rt::Value(std::int32_t(0));
    default: return rt::Value(std::int32_t(1));
    }
}

RT_REGISTER_CLASS(w_proceso_cambiar_cuenta_detalles);
