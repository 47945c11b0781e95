/*
 * Lets the user edit the tax forms document of one month: a header in dw_1 and its accounting
 * lines in dw_2, written to the database in one transaction. ue_recuperar asks for a period,
 * of_titulo() checks it against the open company, and recuperar() fills both parts and ends in
 * proteger(). Keys and bar buttons are turned into named events, posted or triggered, which lead
 * to methods such as of_salvar(), ue_eliminar() and ue_anular_documento(). The header's
 * periodo_abierto column decides whether anything may change, and of_salvar() reads it again from
 * the database under a lock. Deleting goes straight on to a save, while voiding stays in memory
 * until the user saves.
 */
#include "taxforms/w_periodos_mensuales_formularios.h"

#include "app/globals.h"
#include "app/w_zudevirare_frame.h"
#include "core/Application.h"
#include "core/FunctionRegistry.h"
#include "core/Log.h"
#include "core/Registration.h"
#include "core/TypedNumber.h"
#include "db/DbErrorText.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "menu/Menu.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_botones.h"
#include "win/Keyboard.h"
#include "win/MessageBox.h"
#include "win/Units.h"

#include <QCursor>
#include <QPalette>
#include <QSet>
#include <QWidget>

namespace {

using rt::Keyboard;

// Codes are counted from F1 and from A, so they rely on consecutive key codes: Q is sixteen places
// after A, hence KeyA + 16.
constexpr int k_f2 = Keyboard::F1 + 1;
constexpr int k_f4 = Keyboard::F1 + 3;
constexpr int k_f5 = Keyboard::F1 + 4;
constexpr int k_f6 = Keyboard::F1 + 5;
constexpr int k_f7 = Keyboard::F1 + 6;
constexpr int k_f9 = Keyboard::F1 + 8;
constexpr int k_f11 = Keyboard::F1 + 10;
constexpr int k_f12 = Keyboard::F1 + 11;
constexpr int k_b = Keyboard::KeyA + 1;
constexpr int k_q = Keyboard::KeyA + 16;

// Slots of the bar beyond the save, retrieve and help of every forms sheet.
constexpr int k_boton_eliminar = 3;
// proteger() finds the buttons by these same slot numbers, so create_controls() and proteger()
// must keep using the constants.
constexpr int k_boton_anular = 4;

// The header's designed size, in units: the eight taxes' forms side by side.
constexpr int k_ancho_dw_1 = 3500;
constexpr int k_alto_dw_1 = 1000;

// Column names are built as "form_" + tax + "_" + field, such as form_iva_fecha: eight taxes by
// seven fields make 56 columns, and each must exist in the dataobject. In the expressions paired
// with the fields, the part before the tab is the fixed value and the part after it is worked out
// for the row: 0 leaves the cell editable, 1 protects it.
const QStringList k_impuestos = {QStringLiteral("iva"), QStringLiteral("isr1"), QStringLiteral("isr2"), QStringLiteral("isr3"),
                                 QStringLiteral("idp"), QStringLiteral("idl"),  QStringLiteral("iso"),  QStringLiteral("igss")};
// Each field's protect expression, spacing as it has always been written.
const QList<std::pair<QString, QString>> k_campos = {
    {QStringLiteral("fecha"), QStringLiteral("_fecha.protect='1 \t if(periodo_abierto=~'S~', 0 ,1 )'")},
    {QStringLiteral("numero"), QStringLiteral("_numero.protect='1 \t if(periodo_abierto=~'S~',0,1)'")},
    {QStringLiteral("valor"), QStringLiteral("_valor.protect= '1 \t if(periodo_abierto=~'S~',0,1)'")},
    {QStringLiteral("descr"), QStringLiteral("_descr.protect= '1 \t if(periodo_abierto=~'S~',0,1)'")},
    {QStringLiteral("acc"), QStringLiteral("_acc.protect= '1 \t if(periodo_abierto=~'S~',0,1)'")},
    {QStringLiteral("pass"), QStringLiteral("_pass.protect= '1 \t if(periodo_abierto=~'S~',0,1)'")},
    {QStringLiteral("codigo"), QStringLiteral("_codigo.protect= '1 \t if(periodo_abierto=~'S~',0,1)'")},
};
// The amounts a void sets to zero, those the documents keep.
const QStringList k_montos = {QStringLiteral("bienes"),        QStringLiteral("retencion_isr"), QStringLiteral("retencion_iva"),
                              QStringLiteral("servicios"),     QStringLiteral("otros_impuestos"), QStringLiteral("combustibles"),
                              QStringLiteral("importaciones"), QStringLiteral("exportaciones"), QStringLiteral("valor")};

const QString k_texto_eliminar = QStringLiteral(
    "Eliminar un documento es una tarea delicada porque afectará el correlativo de los números de asiento. "
    "¿Está seguro que desea eliminarlo?");

// Column names are compared without regard to case, so "Debe" and "debe" are the same column.
bool es(const QString& columna, const char* nombre) { return columna.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0; }

rt::Value numero(std::int32_t n) { return rt::Value(n); }

// An amount as typed: "1,234.50" or "1234.5"; nothing for text that is not one or that reads
// two ways ("12,34"), which the cell itself refuses as it is left.
std::optional<rt::Decimal> monto_escrito(const QString& texto) { return rt::TypedNumber::read(texto).value; }

// Packs a colour into the number the DataWindow expects, with red in the lowest byte: white gives
// 255 + 65280 + 16711680 = 16777215.
std::int32_t color_de(const QColor& c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }

// Gives null when there is no frame or when it is of another class, so the result must be tested
// before use.
w_zudevirare_frame* frame() { return dynamic_cast<w_zudevirare_frame*>(qz::gw_frame.get()); }

} // namespace

// The lambdas call dw_1() when the event fires, not when it is defined, so they don't need the
// control to exist yet.
w_periodos_mensuales_formularios::w_periodos_mensuales_formularios()
{
    set_class_name(QStringLiteral("w_periodos_mensuales_formularios"));
    set_tag(QStringLiteral("Formularios"));
    define_event(QStringLiteral("open"), &w_periodos_mensuales_formularios::open);
    define_event(QStringLiteral("resize"), &w_periodos_mensuales_formularios::resize_event);
    define_event(QStringLiteral("key"), &w_periodos_mensuales_formularios::key);
    define_event(QStringLiteral("closequery"), &w_periodos_mensuales_formularios::closequery);
    define_event(QStringLiteral("ue_registrar_hoja"), &w_periodos_mensuales_formularios::registrar);
    define_event(QStringLiteral("ue_salvar"), [this](const rt::Args&) { return rt::Value(of_salvar()); });
    // Runs the same script as the first opening, so the Recuperar button asks for a period again
    // instead of rereading the one shown.
    define_event(QStringLiteral("ue_abrir"), [this](const rt::Args&) { return dw_1()->trigger_event(QStringLiteral("ue_recuperar")); });
    define_event(QStringLiteral("ue_seleccionar_documento"), [this](const rt::Args&) {
        of_abrir_documento();
        return rt::Value();
    });
    define_event(QStringLiteral("ue_eliminar_documento"), [this](const rt::Args&) {
        of_eliminar_documento();
        return rt::Value();
    });
    // F6 and the bar's button void the document shown.
    define_event(QStringLiteral("ue_anular"), [this](const rt::Args&) { return dw_1()->trigger_event(QStringLiteral("ue_anular_documento")); });
}

w_periodos_mensuales_formularios::~w_periodos_mensuales_formularios() = default;

// The order matters. The base creates the controls that are placed here, the bar needs its buttons
// before its height is measured, and both DataWindows are sized before their dataobjects and
// scripts are set.
void w_periodos_mensuales_formularios::create_controls()
{
    w_zudevirare_basesheet::create_controls();
    // Titled from the start: the period chooser opens over it before the period names it.
    set_title(QStringLiteral("Formularios"));

    uo_botones_ = std::make_unique<vo_botones>();
    uo_botones_->place_on(this);
    // The buttons are added when this script runs, so it has to be set before the event is
    // triggered below.
    uo_botones_->set_script(QStringLiteral("constructor"), [this](const rt::Args&) {
        uo_botones_->of_estilo_botones(false);
        uo_botones_->of_agregar_boton(1, QStringLiteral("SaveToDisk.jpg"), {}, QStringLiteral("ue_salvar"), QStringLiteral("Salvar (F11)"));
        uo_botones_->of_agregar_boton(2, QStringLiteral("Retrieve.jpg"), {}, QStringLiteral("ue_abrir"), QStringLiteral("Recuperar"));
        uo_botones_->of_agregar_boton(k_boton_eliminar, QStringLiteral("DeleteRow!"), {}, QStringLiteral("ue_eliminar_documento"),
                                      QStringLiteral("Eliminar documento"));
        uo_botones_->of_agregar_boton(k_boton_anular, QStringLiteral("anular.png"), {}, QStringLiteral("ue_anular"),
                                      QStringLiteral("Anular documento (F6)"));
        uo_botones_->of_agregar_boton(11, QStringLiteral("Help.png"), {}, QStringLiteral("ue_ayuda"), QStringLiteral("Ayuda"));
        return rt::Value();
    });
    uo_botones_->trigger_event(QStringLiteral("constructor"));
    uo_botones_->move(0, 0);

    dw_4_ = std::make_unique<rt::DataWindow>();
    dw_4_->place_on(this);
    dw_4_->modify(QStringLiteral("datawindow.color=") + QString::number(color_de(widget()->palette().color(QPalette::Window))));
    dw_4_->set_visible(false);
    dw_3()->set_visible(false);

    // The bar's height comes in pixels and is turned into units before the rest is stacked under
    // it. With a bar 100 units high, the header starts at 110, the lines at 110 + 1000 + 10 =
    // 1120, and the window is 110 + 1000 + 700 + 200 = 2010 high.
    const int arriba = rt::Units::from_px_y(uo_botones_->widget()->height()) + 10;
    dw_1()->move(10, arriba);
    dw_1()->resize(k_ancho_dw_1, k_alto_dw_1);
    dw_2()->move(10, arriba + k_alto_dw_1 + 10);
    dw_2()->resize(k_ancho_dw_1, 700);
    resize(k_ancho_dw_1 + 100, arriba + k_alto_dw_1 + 700 + 200);

    preparar_encabezado();
    preparar_lineas();
}

// --- the window

rt::Value w_periodos_mensuales_formularios::open(const rt::Args& a)
{
    w_zudevirare_basesheet::open(a);
    // Without a company there is nothing to look up, since periods and accounts are searched by
    // company, so the sheet closes before it takes its size.
    if (qz::gs_empresa.isEmpty()) {
        close();
        return {};
    }
    move(x(), 0);
    // From here on resize_event() has a width to work with; while this is 0 it leaves the layout
    // alone. A header of 3500 makes the window 3600 wide, which is above the 3590 where the header
    // would start to shrink.
    il_ancho_dw_1 = dw_1()->width();
    resize(il_ancho_dw_1 + 100, height());
    return {};
}

rt::Value w_periodos_mensuales_formularios::resize_event(const rt::Args& a)
{
    if (window_state() == rt::WindowState::Minimized || il_ancho_dw_1 == 0)
        return {};
    // The event brings the new size; without arguments the window's own size is used. At 3000 wide
    // the header gets 3000 - 70 = 2930, at 3600 its full 3500. With the lines starting at 1120, a
    // height of 2010 leaves them 2010 - 1120 - 140 = 750, and they are never made lower than 300.
    const int ancho = a.value(0).int_or(width());
    const int alto = a.value(1).int_or(height());
    // A wider window gives the header back its designed width: a sheet passes through small
    // sizes while the frame places it, and must not keep the last of them.
    dw_1()->resize(ancho <= il_ancho_dw_1 + 90 ? ancho - 70 : il_ancho_dw_1, dw_1()->height());
    // The lines take the header's width and the height left under it.
    dw_2()->resize(dw_1()->width(), std::max(300, alto - dw_2()->y() - 140));
    return {};
}

rt::Value w_periodos_mensuales_formularios::registrar(const rt::Args&)
{
    bring_to_top();
    // Posted, not triggered: ue_recuperar opens a chooser and may close the sheet, so it has to
    // wait until this event has finished.
    dw_1()->post_event(QStringLiteral("ue_recuperar"));
    if (w_zudevirare_frame* f = frame())
        f->of_copiar_lista_de_hojas(menu());
    return {};
}

rt::Value w_periodos_mensuales_formularios::key(const rt::Args& a)
{
    const int tecla = a.value(0).int_or(0);
    const int banderas = a.value(1).int_or(0);
    // These are the keys pressed outside the lines. Inside them teclas_de_lineas() handles the
    // same keys and returns 1 so that they are not acted on twice. F7 compares the flags exactly,
    // so Shift together with another modifier matches neither branch.
    if (tecla == k_f11)
        post_event(QStringLiteral("ue_Salvar"));
    else if (tecla == k_f4)
        dw_1()->post_event(QStringLiteral("ue_agregar_fila"));
    else if (tecla == k_f12)
        post_event(QStringLiteral("ue_imprimir"));
    else if (tecla == k_f6)
        post_event(QStringLiteral("ue_anular"));
    else if (tecla == k_f7 && banderas == 0)
        post_event(QStringLiteral("ue_plantilla_aplicar"));
    else if (tecla == k_f7 && banderas == Keyboard::FlagShift)
        post_event(QStringLiteral("ue_plantilla_guardar"));
    return {};
}

int w_periodos_mensuales_formularios::cambios_pendientes() const
{
    // Rows are counted, not cells: a header with three changed amounts and two deleted lines make
    // 1 + 2 = 3.
    return dw_1()->modified_count() + dw_1()->deleted_count() + dw_2()->modified_count() + dw_2()->deleted_count();
}

// Returning 0 lets the window close and 1 keeps it open. The default button is the second, No, so
// pressing Enter by habit does not lose the changes.
rt::Value w_periodos_mensuales_formularios::closequery(const rt::Args&)
{
    if (cambios_pendientes() < 1)
        return numero(0);
    if (rt::message_box(QStringLiteral("Confirmación"), k_perder, rt::Icon::StopSign, rt::Buttons::YesNo, 2) == 1)
        return numero(0);
    return numero(1);
}

// Returns true only when the period exists in the open company. On failure it has already told the
// user why and has left the title and is_nombre_periodo as they were, so the caller need not
// restore them.
bool w_periodos_mensuales_formularios::of_titulo(const QString& periodo)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr) {
        rt::message_box(QStringLiteral("Formularios"), QStringLiteral("No conectado"), rt::Icon::StopSign);
        return false;
    }
    QString id;
    QString nombre;
    QDate mes;
    QString abierto;
    const int rc = tr->select_into(QStringLiteral("SELECT id_periodo_mensual, nombre, mes, periodo_abierto FROM periodos_mensuales "
                                                  "WHERE id_periodo_mensual = ? AND idf_empresa = ?"),
                                   {periodo, qz::gs_empresa}, {id, nombre, mes, abierto});
    // 100 means that no row was found, which is not a database error and gets its own message;
    // other values different from 0 are shown with the error text of the transaction.
    if (rc == 100) {
        rt::message_box(QStringLiteral("Formularios"), QStringLiteral("No se encontró el período en la empresa."), rt::Icon::Exclamation);
        return false;
    }
    if (rc != 0) {
        rt::message_box(QStringLiteral("Error de base de datos"), rt::DbErrorText::for_user(*tr), rt::Icon::StopSign);
        return false;
    }
    is_nombre_periodo = nombre;
    set_title(QStringLiteral("Formularios de ") + is_nombre_periodo);
    return true;
}

// False also when the header has no row, so a caller that got true may read row 1 without checking
// again. The value is the one from the last retrieve, which is why of_salvar() asks the database
// once more before writing.
bool w_periodos_mensuales_formularios::of_periodo_abierto() const
{
    return dw_1()->row_count() > 0 && dw_1()->get_item_string(1, u"periodo_abierto") == u"S";
}

// Opens the stored document in its own sheet, passing its key. A period without a document has a
// null key and the request is ignored without a message.
void w_periodos_mensuales_formularios::of_abrir_documento()
{
    if (dw_1()->row_count() < 1)
        return;
    const rt::Value& llave = dw_1()->get_item(1, u"id_documento_contable");
    if (llave.is_null())
        return;
    rt::Window::open_sheet(QStringLiteral("w_documentos_contables"), parent_window() ? parent_window() : rt::Window::main_frame(),
                           llave);
}

void w_periodos_mensuales_formularios::of_eliminar_documento()
{
    // "M" makes ue_eliminar() ask with the ordinary message box; "T" would send the question
    // through f_pregunta_si_no. It has to be set before the trigger, because the event runs at
    // once.
    is_origen = QStringLiteral("M");
    dw_1()->trigger_event(QStringLiteral("ue_eliminar"));
}

bool w_periodos_mensuales_formularios::of_mensaje(const QString& titulo, const QString& texto)
{
    rt::FunctionRegistry::instance().call(QStringLiteral("f_mensaje"), {titulo, texto});
    // The result is true whatever f_mensaje answers, so it says nothing about the user's choice.
    return true;
}

// Loads the header first because its key selects the lines. Both parts are replaced, so callers
// must already have dealt with pending changes.
void w_periodos_mensuales_formularios::recuperar(const QString& periodo)
{
    dw_1()->retrieve({periodo});
    const rt::Value llave = dw_1()->row_count() > 0 ? dw_1()->get_item(1, u"id_documento_contable") : rt::Value();
    // With no header row or no document the lines are emptied; otherwise those of the period shown
    // before would remain under the new one.
    if (llave.is_null())
        dw_2()->reset();
    else
        dw_2()->retrieve({llave});
    // Has to come last, since it reads the row just retrieved.
    proteger();
}

void w_periodos_mensuales_formularios::proteger()
{
    // The header protects itself through its column expressions; here the lines and the two
    // document buttons follow the same state. In an open period without a document the lines are
    // not read-only, but Eliminar and Anular are disabled.
    const bool abierto = of_periodo_abierto();
    dw_2()->modify(QStringLiteral("datawindow.readonly=") + (abierto ? QStringLiteral("no") : QStringLiteral("yes")));
    // The test of abierto comes first because it proves that row 1 exists before its key is read.
    const bool documento = abierto && !dw_1()->get_item(1, u"id_documento_contable").is_null();
    for (const int boton : {k_boton_eliminar, k_boton_anular})
        if (u_boton_imagen* b = uo_botones_ ? uo_botones_->boton(boton) : nullptr)
            b->set_habilitado(documento);
}

// --- saving

std::int32_t w_periodos_mensuales_formularios::rechazar(const QString& titulo, const QString& texto)
{
    rt::message_box(titulo, texto, rt::Icon::Exclamation);
    // Returning the failure code here lets of_salvar() show the reason and leave in a single
    // statement.
    return -1;
}

// Returns the reason for refusing the save, or an empty string when it may go on. It is more than
// a check: it also completes the lines, putting in the account id and turning empty amounts into
// zeros, so it must run before the update.
QString w_periodos_mensuales_formularios::revisar_cambios()
{
    rt::DataWindow& lineas = *dw_2();
    // The header is missing when it has just been deleted. The document is then empty, the date
    // check is skipped, and with no lines left the balance is zero, so the deletion passes.
    const bool encabezado_vivo = dw_1()->row_count() > 0;
    const QString documento = encabezado_vivo ? dw_1()->get_item_string(1, u"id_documento_contable") : QString();
    if (encabezado_vivo && documento.isEmpty() && (dw_1()->modified_count() > 0 || lineas.row_count() > 0))
        return QStringLiteral("El período no tiene documento de formularios; no se pueden grabar los cambios.");
    // The document's date lies in the period's month, as the document writer requires.
    if (!documento.isEmpty()) {
        const QString motivo = rt::FunctionRegistry::instance()
                                   .call(QStringLiteral("f_revisar_fecha_de_documento"),
                                         {qz::gs_empresa, is_periodo_mensual, dw_1()->get_item(1, u"fecha")})
                                   .string_or();
        if (!motivo.isEmpty())
            return motivo;
    }
    // When only the header changed, the account and balance checks are left out.
    if (lineas.modified_count() + lineas.deleted_count() == 0)
        return {};
    rt::Transaction* tr = qz::transaccion();
    for (int fila = 1; fila <= lineas.row_count(); ++fila) {
        const rt::DwRowStatus estado = lineas.get_item_status(fila, {});
        // Lines that were not touched are not looked up again, though their amounts still count in
        // the balance below.
        if (estado == rt::DwRowStatus::NotModified || estado == rt::DwRowStatus::New)
            continue;
        // The account number is looked up again because lineas_itemchanged() accepts an unknown
        // one while typing. An empty number, a missing connection and a failed query all end in
        // the same refusal, which names the line.
        const QString cuenta = lineas.get_item_string(fila, u"cuenta").trimmed();
        QString id;
        if (cuenta.isEmpty() || !tr
            || tr->select_into(QStringLiteral("SELECT id_cuenta_contable FROM cuentas_contables WHERE idf_empresa = ? AND cuenta = ?"),
                               {qz::gs_empresa, cuenta}, {id})
                   != 0)
            return QStringLiteral("La cuenta \"%1\" de la línea %2 no está en la nomenclatura de la empresa.").arg(cuenta).arg(fila);
        if (lineas.get_item_string(fila, u"idf_cuenta_contable") != id)
            lineas.set_item(fila, u"idf_cuenta_contable", id);
        // enter_en_lineas() and balancear() leave null on the side not in use, so a line of 150.00
        // in debe is completed with 0 in haber before it is checked and stored.
        for (const char16_t* lado : {u"debe", u"haber"})
            if (lineas.get_item(fila, lado).is_null())
                lineas.set_item(fila, lado, rt::Decimal(0));
        // The document writer's own checks: no amount lands on an account with subaccounts.
        const QString motivo = rt::FunctionRegistry::instance()
                                   .call(QStringLiteral("f_revisar_linea_de_documento"),
                                         {qz::gs_empresa, id, lineas.get_item(fila, u"debe"), lineas.get_item(fila, u"haber"),
                                          numero(fila)})
                                   .string_or();
        if (!motivo.isEmpty())
            return motivo;
    }
    // The sum covers all remaining lines. Charges of 100.00 against credits of 60.00 and 30.00
    // differ in 10.00 and stop the save. The zero test is made before the amount is cut to two
    // decimals for the message.
    const rt::Decimal diferencia = por_aplicar(lineas);
    if (!diferencia.is_zero())
        return QStringLiteral("El documento no cuadra: los cargos y los abonos difieren en %1.")
            .arg(diferencia.rescaled(2).to_string());
    return {};
}

// Returns 1 when saved, 0 when there was nothing to save and -1 when refused or failed. The steps
// go from cheap to binding: accept the typed text, drop blank lines, check, lock the period,
// write, commit, and only then clear the change marks.
std::int32_t w_periodos_mensuales_formularios::of_salvar()
{
    // Text still in the cell being edited is not yet in the row. Without this step the last amount
    // typed would be left out of the checks and of the save.
    if (dw_1()->accept_text() == -1 || dw_2()->accept_text() == -1)
        return -1;
    // Blank lines never typed into are no lines.
    for (int fila = dw_2()->row_count(); fila >= 1; --fila)
        if (dw_2()->get_item_status(fila, {}) == rt::DwRowStatus::New)
            dw_2()->delete_row(fila);
    if (cambios_pendientes() < 1)
        return 0;
    const QString titulo = QStringLiteral("No se grabaron los formularios");
    // Checked before the period's row is locked, so a refusal here returns without holding it.
    if (const QString motivo = revisar_cambios(); !motivo.isEmpty())
        return rechazar(titulo, motivo);
    rt::Transaction* tr = qz::transaccion();
    if (!tr)
        return rechazar(titulo, QStringLiteral("No conectado"));
    // The period is read again under a lock: a closing on another station either waits for
    // this save or makes it refuse.
    QString abierto;
    // The lock lasts until the transaction ends, so from this point each way out must pass through
    // commit() or rollback().
    const int rc = tr->select_into(QStringLiteral("SELECT periodo_abierto FROM periodos_mensuales "
                                                  "WHERE id_periodo_mensual = ? AND idf_empresa = ? WITH LOCK"),
                                   {is_periodo_mensual, qz::gs_empresa}, {abierto});
    // A failed query shows the database's text. Anything else, whether the period was not found or
    // is no longer "S", is reported as a closed period. The text is built before the rollback and
    // shown after it, so the row is not locked while the user reads.
    if (rc != 0 || abierto != u"S") {
        const QString texto = rc == -1 ? rt::DbErrorText::for_user(*tr) : k_cerrado;
        tr->rollback();
        return rechazar(titulo, texto);
    }
    // Remembered now because reset_update() clears the counts, and the answer is needed again
    // after the commit.
    const bool encabezado_borrado = dw_1()->deleted_count() > 0;
    // Collects the numbers of documents voided in this save, for the log line. A document that was
    // already void when retrieved is not listed, because its column has not changed.
    QStringList anulados;
    for (int fila = 1; fila <= dw_1()->row_count(); ++fila)
        if (dw_1()->get_item_string(fila, u"estado_del_documento") == u"N" &&
            dw_1()->get_item_status(fila, u"estado_del_documento") == rt::DwRowStatus::DataModified)
            anulados << dw_1()->get_item_string(fila, u"numero");
    // Null for a deleted header, which skips the VAT procedure below.
    const rt::Value documento = encabezado_borrado || dw_1()->row_count() < 1 ? rt::Value() : dw_1()->get_item(1, u"id_documento_contable");
    QString error;
    // The lines go first, so that deleting a document removes them before the header they belong
    // to. Each step runs only if the one before it succeeded, and the commit is the last. The
    // updates keep the change marks, so after a failure the rows are still pending and the user
    // can save again.
    if (dw_2()->update(false, false) == -1)
        error = dw_2()->store().db_error_for_user();
    else if (dw_1()->update(false, false) == -1)
        error = dw_1()->store().db_error_for_user();
    // A document of a VAT book carries the VAT its lines move, as every save takes it.
    else if (!documento.is_null()
             && tr->execute(QStringLiteral("EXECUTE PROCEDURE pr_poner_iva_de_lineas (?)"), {documento}) != 0)
        error = rt::DbErrorText::for_user(*tr);
    else if (tr->commit() != 0)
        error = rt::DbErrorText::for_user(*tr);
    if (!error.isEmpty()) {
        // Undone before the message is shown, so that the other stations do not wait while the
        // dialog is open.
        tr->rollback();
        rt::message_box(QStringLiteral("Error de base de datos"), error, rt::Icon::StopSign);
        return -1;
    }
    rt::log_info(QStringLiteral("Guardó los formularios de %1, empresa %2%3")
                     .arg(is_nombre_periodo, qz::gs_empresa,
                          anulados.isEmpty() ? QString() : QStringLiteral("; anuló los documentos ") + anulados.join(QStringLiteral(", "))));
    // The marks are cleared only after the commit; clearing them earlier would make a failed save
    // look finished, and closequery() would no longer ask.
    dw_2()->reset_update();
    dw_1()->reset_update();
    // A deleted document leaves the period without one: show it so.
    if (encabezado_borrado)
        recuperar(is_periodo_mensual);
    return 1;
}

// --- the header, dw_1

void w_periodos_mensuales_formularios::preparar_encabezado()
{
    // The dataobject is loaded first because the changes below and the transaction apply to the
    // one in place.
    rt::DataWindow& dw = *dw_1();
    dw.set_dataobject(QStringLiteral("d_formularios_del_periodo"));
    dw.modify(QStringLiteral("datawindow.color='") + QString::number(qz::gl_color_fondo) + u'\'');
    for (const QString& impuesto : k_impuestos) {
        const QString columna = QStringLiteral("form_") + impuesto;
        for (const auto& campo : k_campos)
            dw.modify(columna + campo.second);
        // Cells are white while the period is open and take the background colour when it is
        // closed. The expression reads the row itself, so retrieving another period repaints them
        // with no further code.
        for (const auto& campo : k_campos)
            dw.modify(columna + u'_' + campo.first + QStringLiteral(".background.color='1\tif(periodo_abierto=~'S~',rgb(255,255,255),")
                      + QString::number(qz::gl_color_fondo) + QStringLiteral(" )'"));
    }
    dw.set_trans_object(qz::transaccion());

    dw.set_script(QStringLiteral("ue_recuperar"), [this](const rt::Args&) {
        ue_recuperar();
        return rt::Value();
    });
    dw.set_script(QStringLiteral("ue_enfocar"), [this](const rt::Args&) {
        ue_enfocar();
        return rt::Value();
    });
    dw.set_script(QStringLiteral("ue_eliminar"), [this](const rt::Args&) {
        ue_eliminar();
        return rt::Value();
    });
    dw.set_script(QStringLiteral("ue_anular_documento"), [this](const rt::Args&) {
        ue_anular_documento();
        return rt::Value();
    });
    dw.set_script(QStringLiteral("rbuttondown"), [this](const rt::Args& a) {
        // The fourth argument names what was clicked; a right click elsewhere in the header does
        // nothing.
        if (es(a.value(3).string_or(), "version_cxx"))
            menu_de_version();
        return rt::Value();
    });
    dw.set_script(QStringLiteral("itemerror"), [this](const rt::Args&) {
        const bool primero = !ib_error_previo;
        ib_error_previo = true;
        return numero(primero ? 1 : 0);
    });
}

void w_periodos_mensuales_formularios::ue_recuperar()
{
    // Records that the user agreed to lose the changes. The rows themselves stay on screen until
    // the chooser has answered.
    bool descartados = false;
    if (cambios_pendientes() > 0) {
        if (rt::message_box(QStringLiteral("Confirmación"), k_perder, rt::Icon::StopSign, rt::Buttons::YesNo, 2) != 1)
            return;
        descartados = true;
    }
    const QString anterior = is_periodo_mensual;
    rt::Window::open_response(QStringLiteral("w_seleccion_de_periodo"), QStringLiteral("OPERADO"), this);
    // The chooser leaves its answer in the application's shared message object, so it is read
    // straight after the window closes. An empty text means that no period was chosen.
    const QString elegido = rt::Application::instance().message().string_parm;
    if (elegido.isEmpty()) {
        // Emptying both parts brings cambios_pendientes() to 0, so closing the sheet does not ask
        // again about changes already given up. Leaving the chooser without a period closes the
        // sheet even if one was on display.
        if (descartados) {
            dw_1()->reset();
            dw_2()->reset();
        }
        close();
        return;
    }
    // of_titulo() has already explained the failure. If the user gave up changes, the former
    // period is read again to show its stored values; if there were none, what is on screen still
    // holds.
    if (!of_titulo(elegido)) {
        // The period shown stays; with none the sheet has nothing to show.
        if (anterior.isEmpty())
            close();
        else if (descartados)
            recuperar(anterior);
        return;
    }
    // Assigned only once the period has been found, so the key, the title and the data shown keep
    // referring to the same one.
    is_periodo_mensual = elegido;
    recuperar(is_periodo_mensual);
}

void w_periodos_mensuales_formularios::menu_de_version()
{
    // Only a stored document of an open period takes a new mark.
    if (!of_periodo_abierto() || dw_1()->get_item(1, u"id_documento_contable").is_null())
        return;
    std::unique_ptr<rt::Menu> menu = rt::Menu::create(QStringLiteral("m_version_cxx"));
    if (!menu)
        return;
    // The menu is given dw_1 before it is shown, since its options need to know which DataWindow
    // they act on.
    menu->trigger_event(QStringLiteral("of_set_dw"), {rt::Value(static_cast<rt::Object*>(dw_1()))});
    menu->popup(this, QCursor::pos());
}

void w_periodos_mensuales_formularios::ue_enfocar()
{
    // An empty header is treated as unmodified. A new row puts the cursor on its date; in the
    // other cases the control's own getfocus decides.
    const rt::DwRowStatus estado = dw_1()->row_count() > 0 ? dw_1()->get_item_status(1, {}) : rt::DwRowStatus::NotModified;
    dw_1()->set_focus();
    if (estado == rt::DwRowStatus::New || estado == rt::DwRowStatus::NewModified)
        dw_1()->set_column(QStringLiteral("fecha"));
    else
        dw_1()->post_event(QStringLiteral("getfocus"));
}

// The shared gate for deleting and voiding: it returns the document's key, or nothing when the
// action must stop. It tests the user's right, then that a document is stored, then that no
// application details hang from it. The row must exist, so callers check that first.
std::optional<QString> w_periodos_mensuales_formularios::documento_que_se_puede_quitar(int fila)
{
    // Blanks and capitals are ignored, so " Admin " counts as "admin". These two names skip the
    // lookup of rights.
    const QString usuario = qz::gs_usuario.trimmed().toLower();
    if (usuario != u"admin" && usuario != u"administrador") {
        const rt::Value derecho = rt::FunctionRegistry::instance().call(QStringLiteral("f_derecho_de_usuario"),
                                                                        {qz::gs_empresa, qz::gs_usuario});
        // Only the rights "2" and "9" let the user go on; a null answer is refused like the
        // others.
        if (derecho.is_null() || (derecho.string_or() != u"2" && derecho.string_or() != u"9")) {
            rt::message_box(QStringLiteral("No puedo eliminar el documento"),
                            QStringLiteral("Solamente el administrador o usuarios con derecho pueden eliminar documentos"));
            return std::nullopt;
        }
    }
    const rt::Value llave = dw_1()->get_item(fila, u"id_documento_contable");
    // Nothing is stored yet, so there is nothing to remove, and the refusal gives no message.
    if (llave.is_null()) {
        is_origen = QStringLiteral("M");
        return std::nullopt;
    }
    // The function returns the details as text. An empty text means there are none; otherwise the
    // text is quoted to the user as the reason.
    const QString aplicaciones =
        rt::FunctionRegistry::instance().call(QStringLiteral("f_detalles_de_aplicaciones"), {qz::gs_empresa, llave}).string_or();
    if (!aplicaciones.isEmpty()) {
        rt::message_box(QStringLiteral("No se puede borrar"),
                        QStringLiteral("Este documento tiene detalles de aplicaciones (") + aplicaciones
                            + QStringLiteral(") y por ello no se puede borrar"),
                        rt::Icon::StopSign);
        return std::nullopt;
    }
    return llave.string_or();
}

// Asks for confirmation, marks the header and its lines as deleted and posts the save. The period
// must be tested before the row goes, because of_periodo_abierto() is false once the header is
// empty.
void w_periodos_mensuales_formularios::ue_eliminar()
{
    if (dw_1()->row_count() < 1) {
        dw_2()->reset();
        return;
    }
    if (!of_periodo_abierto())
        return;
    // With no current row the first one is taken.
    const int fila = dw_1()->get_row() > 0 ? dw_1()->get_row() : 1;
    if (!documento_que_se_puede_quitar(fila))
        return;
    // Both ways of asking give 1 for yes and have No as default; a null answer from the function
    // counts as 2, so it deletes nothing.
    const int respuesta =
        is_origen == u"T"
            ? rt::FunctionRegistry::instance()
                  .call(QStringLiteral("f_pregunta_si_no"), {k_texto_eliminar, QStringLiteral("Si"), QStringLiteral("No"), numero(2)})
                  .int_or(2)
            : rt::message_box(QStringLiteral("Eliminar documento"), k_texto_eliminar, rt::Icon::StopSign, rt::Buttons::YesNo, 2);
    if (respuesta != 1)
        return;
    // Only marks the row; the database is touched by the save posted below. If that save fails,
    // the deletion stays pending. The lines are then removed from the last to the first, so the
    // numbers of those still to go do not shift.
    dw_1()->delete_row(fila);
    // The lines go with the header, in the same save.
    for (int linea = dw_2()->row_count(); linea >= 1; --linea)
        dw_2()->delete_row(linea);
    post_event(QStringLiteral("ue_salvar"));
}

void w_periodos_mensuales_formularios::ue_anular_documento()
{
    const int fila = dw_1()->get_row();
    // The row is tested first because the last check reads from it. Voiding needs the same right
    // and the same lack of applications as deleting.
    if (fila < 1 || !of_periodo_abierto() || !documento_que_se_puede_quitar(fila))
        return;
    // No question: nothing is written until the sheet is saved, and closing it without saving
    // discards the void.
    for (int linea = dw_2()->row_count(); linea >= 1; --linea)
        dw_2()->delete_row(linea);
    // 'N' is how the books mark a void document.
    dw_1()->set_item(fila, u"estado_del_documento", QStringLiteral("N"));
    // The header stays, with its number, state "N" and amounts of zero, while its lines are gone.
    // A document of 1120.00 with four lines thus ends as 0 with none, which still balances when
    // saved.
    for (const QString& monto : k_montos)
        dw_1()->set_item(fila, monto, rt::Decimal(0));
}

// --- the lines, dw_2

void w_periodos_mensuales_formularios::preparar_lineas()
{
    rt::DataWindow& dw = *dw_2();
    dw.set_dataobject(QStringLiteral("d_lineas_de_formularios"));
    dw.set_trans_object(qz::transaccion());
    dw.modify(QStringLiteral("datawindow.color='") + QString::number(qz::gl_color_fondo) + u'\'');
    dw.modify(QStringLiteral("cuenta.editmask.mask='") + qz::gs_mascara_cuenta + u'\'');

    dw.set_script(QStringLiteral("key"), [this](const rt::Args& a) {
        return numero(teclas_de_lineas(a.value(0).int_or(0), a.value(1).int_or(0)));
    });
    dw.set_script(QStringLiteral("clicked"), [this](const rt::Args& a) {
        const int fila = a.value(2).int_or(0);
        // A click outside the rows brings 0 and leaves the current line as it was.
        if (fila >= 1)
            dw_2()->set_row(fila);
        return rt::Value();
    });
    // 1 rejects the value without the DataWindow's own message box.
    dw.set_script(QStringLiteral("itemerror"), [](const rt::Args&) { return numero(1); });
    dw.set_script(QStringLiteral("itemchanged"), [this](const rt::Args& a) {
        lineas_itemchanged(a.value(0).int_or(0), a.value(1).string_or(), a.value(2).string_or());
        // 0 accepts the text even if the account is unknown; revisar_cambios() refuses it when
        // saving.
        return numero(0);
    });
    dw.set_script(QStringLiteral("ue_enfocar_cuenta"), [this](const rt::Args&) {
        dw_2()->set_column(QStringLiteral("cuenta"));
        return rt::Value();
    });
    dw.set_script(QStringLiteral("ue_agregar_fila"), [this](const rt::Args&) {
        agregar_linea();
        return rt::Value();
    });
    dw.set_script(QStringLiteral("ue_eliminar_fila"), [this](const rt::Args&) {
        eliminar_linea();
        return rt::Value();
    });
}

rt::Decimal w_periodos_mensuales_formularios::por_aplicar(const rt::DataWindow& lineas, int sin_fila)
{
    rt::Decimal p = 0;
    for (int fila = 1; fila <= lineas.row_count(); ++fila)
        if (fila != sin_fila)
            p += lineas.get_item_decimal(fila, u"debe").value_or(0) - lineas.get_item_decimal(fila, u"haber").value_or(0);
    return p;
}

// Gives dw_2 a Tab as if it had been typed, so that Enter leaves the cell the way the Tab key
// does.
void w_periodos_mensuales_formularios::como_tab() { dw_2()->handle_key(Keyboard::Tab, 0); }

// Handles the keys typed in the lines. The tests are mostly independent rather than exclusive, so
// a key passes through all of them unless one returns. The column and the state of the period are
// read once at the start, before an event can change them.
std::int32_t w_periodos_mensuales_formularios::teclas_de_lineas(int tecla, int banderas)
{
    const bool ctrl = Keyboard::is_down(Keyboard::Control);
    const bool abierto = of_periodo_abierto();
    const QString columna = dw_2()->get_column_name();

    if (tecla == Keyboard::Subtract && ctrl) {
        is_origen = QStringLiteral("T");
        dw_2()->trigger_event(QStringLiteral("ue_eliminar_fila"));
    }
    if (tecla == k_b && ctrl)
        trigger_event(QStringLiteral("ue_cambio_version_cxx"));
    if (tecla == Keyboard::PageDown && ctrl) {
        trigger_event(QStringLiteral("ue_documento_proximo"));
        return 0;
    }
    if (tecla == Keyboard::PageUp && ctrl) {
        trigger_event(QStringLiteral("ue_documento_anterior"));
        return 0;
    }
    if (tecla == k_q && ctrl)
        post_event(QStringLiteral("ue_cerrar"));
    // Returns here because Enter has its own result, depending on the column and on whether the
    // line is the last.
    if (tecla == Keyboard::Enter)
        return enter_en_lineas(dw_2()->get_row(), columna);

    if (tecla == k_f2 && es(columna, "cuenta") && abierto) {
        // "A": the open company's accounts.
        rt::Window::open_response(QStringLiteral("w_seleccion_de_cuenta"), QStringLiteral("A"), this);
        const QString cuenta = rt::Application::instance().message().string_parm;
        // The row is read after the chooser has closed, and an empty answer leaves the line
        // untouched.
        const int fila = dw_2()->get_row();
        if (!cuenta.isEmpty() && fila > 0) {
            dw_2()->set_item(fila, u"cuenta", cuenta);
            // A value set by the program does not raise itemchanged, so the event is posted by
            // hand with row, column and text, in the order its script reads them. That fills in
            // the account's id and name.
            dw_2()->post_event(QStringLiteral("itemchanged"), {numero(fila), QStringLiteral("cuenta"), cuenta});
        }
    }
    if (tecla == k_f4 || tecla == Keyboard::Add)
        pedir_documento_nuevo();
    // F5 works from either amount, and balancear() itself decides which side to fill.
    if (Keyboard::is_down(k_f5) && (es(columna, "debe") || es(columna, "haber")) && abierto)
        balancear(columna);
    if (tecla == k_f6)
        post_event(QStringLiteral("ue_anular"));
    if (tecla == k_f7) {
        if (banderas == 0)
            trigger_event(QStringLiteral("ue_plantilla_aplicar"));
        else if (banderas == Keyboard::FlagShift)
            trigger_event(QStringLiteral("ue_plantilla_guardar"));
    }
    if (Keyboard::is_down(k_f9))
        trigger_event(QStringLiteral("ue_seleccionar_documento"));
    if (tecla == k_f11)
        post_event(QStringLiteral("ue_Salvar"));
    if (tecla == k_f12)
        post_event(QStringLiteral("ue_imprimir"));
    // The sheet's own keys were dealt with here: the sheet must not act on them again.
    return (tecla == k_f4 || tecla == k_f6 || tecla == k_f7 || tecla == k_f11 || tecla == k_f12) ? 1 : 0;
}

std::int32_t w_periodos_mensuales_formularios::enter_en_lineas(int fila, const QString& columna)
{
    const bool ultima = fila > 0 && fila == dw_2()->row_count();
    // This is the text in the cell being edited, which may not have reached the row yet.
    const QString texto = dw_2()->get_text();
    if (es(columna, "haber")) {
        // An empty cell counts as 0. Text that cannot be read, such as "12,34", sends the focus to
        // the header instead of moving on. The amount is only tested here, not stored. On the last
        // line Enter adds another line, so entry can continue without the mouse.
        const std::optional<rt::Decimal> monto = texto.trimmed().isEmpty() ? std::optional<rt::Decimal>(0) : monto_escrito(texto);
        if (!monto) {
            dw_1()->post_event(QStringLiteral("ue_enfocar"));
            return 1;
        }
        if (ultima) {
            dw_2()->trigger_event(QStringLiteral("ue_agregar_fila"));
            return 1;
        }
        como_tab();
        return 1;
    }
    if (es(columna, "debe") && fila > 0) {
        const bool abierto = of_periodo_abierto();
        // Clearing the cell stores null rather than 0, and only in an open period.
        // revisar_cambios() turns that null into 0 when the line is saved.
        if (texto.trimmed().isEmpty()) {
            if (abierto && !dw_2()->get_item(fila, u"debe").is_null())
                dw_2()->set_item(fila, u"debe", rt::Value());
            como_tab();
            return 1;
        }
        const std::optional<rt::Decimal> monto = monto_escrito(texto);
        const rt::Decimal cantidad = dw_2()->get_item_decimal(fila, u"cantidad").value_or(0);
        // Applies when cantidad is at least 0.01, whatever its sign. With 5.00 in cantidad, typing
        // "1,234.50" sets debe and cantidad to 1234.50 and empties haber. With cantidad empty or
        // zero, the typed amount is left to the cell's own handling.
        if (abierto && monto && cantidad.abs() >= rt::Decimal::from_scaled(1, 2)) {
            dw_2()->set_item(fila, u"debe", *monto);
            dw_2()->set_item(fila, u"cantidad", *monto);
            dw_2()->set_item(fila, u"haber", rt::Value());
        }
        if (ultima) {
            dw_2()->trigger_event(QStringLiteral("ue_agregar_fila"));
            return 0;
        }
        como_tab();
        return 1;
    }
    como_tab();
    return 1;
}

void w_periodos_mensuales_formularios::balancear(const QString& columna)
{
    const int fila = dw_2()->get_row();
    if (fila < 1 || dw_2()->row_count() < 1)
        return;
    // What the other lines need: the current line's own amounts are the ones replaced.
    const rt::Decimal p = por_aplicar(*dw_2(), fila);
    // The sign picks the side, not the cell where the key was pressed. If the other lines leave 40
    // more in debe, this line gets 40.00 in haber; if they leave 25 more in haber, it gets 25.00
    // in debe; if they balance, it gets 0.00 in debe.
    const QString lado = p.sign() > 0 ? QStringLiteral("haber") : QStringLiteral("debe");
    const QString otro = lado == u"haber" ? QStringLiteral("debe") : QStringLiteral("haber");
    const rt::Decimal monto = p.abs().rescaled(2);
    Q_UNUSED(columna);
    // The cell's text and the row's value are both replaced. If only the row were, the old text
    // still in the editor could overwrite it when accepted.
    dw_2()->set_column(lado);
    dw_2()->set_text(monto.to_string());
    dw_2()->set_item(fila, lado, monto);
    // The opposite side is emptied so that the line carries its amount on one side only.
    dw_2()->set_item(fila, otro, rt::Value());
    dw_2()->trigger_event(QStringLiteral("itemchanged"), {numero(fila), lado, monto.to_string()});
}

void w_periodos_mensuales_formularios::pedir_documento_nuevo()
{
    const int fila = dw_1()->get_row();
    if (fila >= 1) {
        const rt::DwRowStatus estado = dw_1()->get_item_status(fila, {});
        // Looks at the header alone: if it has unsaved changes, the request is refused with a
        // message. A new row that nobody has typed into does not block it.
        if (estado == rt::DwRowStatus::DataModified || estado == rt::DwRowStatus::NewModified) {
            rt::message_box(QStringLiteral("Error"), QStringLiteral("Por favor grabe o elimine para poder agregar una fila"));
            return;
        }
    }
    is_origen = QStringLiteral("T");
    dw_1()->post_event(QStringLiteral("ue_agregar_fila"));
}

void w_periodos_mensuales_formularios::agregar_linea()
{
    if (!of_periodo_abierto())
        return;
    const rt::Value documento = dw_1()->get_item(1, u"id_documento_contable");
    // A line needs a document to belong to; in a period without one, nothing is added and no
    // message is shown.
    if (documento.is_null())
        return;
    const QString llave = rt::FunctionRegistry::instance().call(QStringLiteral("f_nueva_llave")).string_or();
    std::int32_t linea = 0;
    for (int f = 1; f <= dw_2()->row_count(); ++f)
        linea = std::max(linea, std::int32_t(dw_2()->get_item(f, u"linea").int_or(0)));
    // Row 0 means at the end. Filling the row changes its status, so the status is put back to New
    // after the last value; of_salvar() relies on it to drop lines that were never typed into.
    const int fila = dw_2()->insert_row(0);
    dw_2()->set_item(fila, u"id_detalle_de_documento", llave.isEmpty() ? rt::Value() : rt::Value(llave));
    dw_2()->set_item(fila, u"idf_documento_contable", documento);
    dw_2()->set_item(fila, u"idf_empresa", qz::gs_empresa);
    dw_2()->set_item(fila, u"linea", linea + 1);
    // Filled by the program, the row counts as new until the user types into it.
    dw_2()->set_item_status(fila, {}, rt::DwBufferKind::Primary, rt::DwRowStatus::New);
    dw_2()->set_row(fila);
    dw_2()->scroll_to_row(fila);
    dw_2()->set_column(QStringLiteral("cuenta"));
    dw_2()->set_focus();
}

void w_periodos_mensuales_formularios::eliminar_linea()
{
    const int fila = dw_2()->get_row();
    // The line is removed without a question and stays recoverable until the save, since only then
    // is the deletion written.
    if (fila >= 1 && of_periodo_abierto())
        dw_2()->delete_row(fila);
}

// Reacts to the account column alone. It works with the text received because, while the event
// runs, the row may still hold the former value.
void w_periodos_mensuales_formularios::lineas_itemchanged(int fila, const QString& columna, const QString& dato)
{
    if (!es(columna, "cuenta") || fila < 1)
        return;
    // The account's name is shown as soon as its number is known; the save checks it again.
    rt::Transaction* tr = qz::transaccion();
    QString id;
    QString nombre;
    if (tr && !dato.trimmed().isEmpty()
        && tr->select_into(QStringLiteral("SELECT id_cuenta_contable, nombre FROM cuentas_contables WHERE idf_empresa = ? AND cuenta = ?"),
                           {qz::gs_empresa, dato.trimmed()}, {id, nombre})
               == 0) {
        dw_2()->set_item(fila, u"idf_cuenta_contable", id);
        dw_2()->set_item(fila, u"nombre", nombre);
    } else {
        // Reached when the number is empty, unknown or cannot be looked up. Both fields are
        // emptied so that the former account's name and id do not stay beside the new number.
        dw_2()->set_item(fila, u"idf_cuenta_contable", rt::Value());
        dw_2()->set_item(fila, u"nombre", rt::Value());
    }
}

// Registers the class with the runtime under its name, so that it can be opened by name as this
// sheet opens w_documentos_contables.
RT_REGISTER_CLASS(w_periodos_mensuales_formularios);
