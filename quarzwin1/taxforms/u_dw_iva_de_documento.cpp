/*
 * Turns keys, edits and a button press in a one-row grid into amounts of that row. The constructor
 * binds the grid's definition, adds the row and ties each handler to an event name; the handlers
 * then reach one another through those names, by trigger_event when the result is needed at once
 * and by post_event when it has to wait. The tax to derive travels outside the event arguments, in
 * the application's message object, so it must be set there before "ue_calcular_impuestos" fires.
 * Pending amounts and totals are not added up here but read from the grid's computed fields.
 */
#include "taxforms/u_dw_iva_de_documento.h"

#include "app/globals.h"
#include "core/Application.h"
#include "core/FunctionRegistry.h"
#include "core/Log.h"
#include "menu/Menu.h"
#include "taxforms/w_iva_de_documento.h"
#include "win/Keyboard.h"
#include "win/MessageBox.h"

#include <QCursor>
#include <QPushButton>

#include <array>

namespace {

const QString k_otros_impuestos = QStringLiteral("otros_impuestos");
// Stays above the array that is built from it, since constants of one file are initialized from
// top to bottom.
const QString k_servicios = QStringLiteral("servicios");
// The columns "*" fills with the pending amount.
const std::array<QString, 4> k_destinos_del_pendiente = {QStringLiteral("bienes"), k_servicios, QStringLiteral("importaciones"),
                                                         QStringLiteral("combustibles")};

// The part of the pre-tax base each tax takes; the document's value includes it.
std::optional<rt::Decimal> fraccion_del_impuesto(const QString& clave)
{
    // Ten with two decimals is 0.10, so a base of 100.00 carries 10.00 of this tax.
    if (clave == u"inguat")
        return rt::Decimal::from_scaled(10, 2);
    // Five with three decimals is 0.005: a base of 100.00 carries 0.50.
    if (clave == u"timbre_de_prensa" || clave == u"tap")
        return rt::Decimal::from_scaled(5, 3);
    // An unknown key gives no fraction, and ue_calcular_impuestos then leaves the row as it is.
    return std::nullopt;
}

bool es_una_de(const QString& columna, const std::array<QString, 4>& columnas)
{
    for (const QString& c : columnas)
        if (columna.compare(c, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// No amount becomes a null value, which empties the cell instead of showing a zero.
rt::Value monto(const std::optional<rt::Decimal>& d) { return d ? rt::Value(*d) : rt::Value(); }

} // namespace

u_dw_iva_de_documento::u_dw_iva_de_documento()
{
    widget()->setObjectName(QStringLiteral("dw_1"));
    set_dataobject(QStringLiteral("d_iva_de_documento"));
    modify(QStringLiteral("datawindow.color='%1'").arg(qz::gl_color_fondo));
    // Every handler reads and writes row 1, so the row has to exist before the first event
    // arrives.
    insert_row(0);
    define_control_event(QStringLiteral("key"), &u_dw_iva_de_documento::ue_keydown);
    define_control_event(QStringLiteral("itemchanged"), &u_dw_iva_de_documento::itemchanged);
    define_control_event(QStringLiteral("buttonclicked"), &u_dw_iva_de_documento::buttonclicked);
    define_control_event(QStringLiteral("ue_idp_recalcular"), &u_dw_iva_de_documento::ue_idp_recalcular);
    define_control_event(QStringLiteral("ue_calcular_impuestos"), &u_dw_iva_de_documento::ue_calcular_impuestos);
    define_control_event(QStringLiteral("ue_menu_impuestos"), &u_dw_iva_de_documento::ue_menu_impuestos);
}

u_dw_iva_de_documento::~u_dw_iva_de_documento() = default;

// Null when the grid sits on a window of another class.
w_iva_de_documento* u_dw_iva_de_documento::ventana() const { return dynamic_cast<w_iva_de_documento*>(holder()); }

std::optional<rt::Decimal> u_dw_iva_de_documento::calculado(const QString& nombre) const
{
    // The name goes between single quotes inside the expression, so it must not contain one
    // itself. Text that is no number fails to parse and comes back as none.
    const QString texto = describe(QStringLiteral("Evaluate('%1', 1)").arg(nombre));
    return rt::Decimal::parse(texto);
}

rt::Value u_dw_iva_de_documento::ue_keydown(const rt::Args& args)
{
    const int tecla = int(args.value(0).int_or(0));
    const int banderas = int(args.value(1).int_or(0));
    const QString columna = get_column_name();

    // The tax key is stored before the trigger because ue_calcular_impuestos reads it there as it
    // runs.
    if (tecla == rt::Keyboard::F1 + 4 && columna.compare(k_otros_impuestos, Qt::CaseInsensitive) == 0) { // F5
        rt::Application::instance().message().string_parm = QStringLiteral("inguat");
        trigger_event(QStringLiteral("ue_calcular_impuestos"));
        return {};
    }
    // Answering 1 after passing on a Tab keeps the Enter itself from being handled as well.
    if (tecla == rt::Keyboard::Enter) {
        handle_key(rt::Keyboard::Tab, 0);
        return rt::Value(std::int32_t(1));
    }
    if (tecla == rt::Keyboard::Divide) {
        // Accepts after this key is done, through the button's own checks.
        if (w_iva_de_documento* w = ventana()) {
            // The window may be closed before the posted call runs. The button belongs to the
            // window, so its pointer is used only while the weak reference still holds.
            rt::WeakRef<rt::Window> viva(w);
            QPushButton* ok = w->pb_ok();
            rt::Application::post([viva, ok] {
                if (viva)
                    ok->click();
            });
        }
    }
    bool tomada = false;
    if (tecla == rt::Keyboard::Multiply && es_una_de(columna, k_destinos_del_pendiente)) {
        // Only a pending amount of at least 0.01 is put in; with nothing pending or too much
        // assigned the cell keeps its value. The edit text is set along with the item so that the
        // two agree.
        const std::optional<rt::Decimal> pendiente = calculado(QStringLiteral("compute_pendiente"));
        if (pendiente && *pendiente >= rt::Decimal::from_scaled(1, 2)) {
            set_item(1, columna, *pendiente);
            set_text(pendiente->to_string());
        }
        // The "*" is swallowed in these columns even when there was nothing to assign.
        tomada = true;
    }
    // The flags must be exactly Ctrl, so Ctrl+Shift+E does nothing here. The letter's code is
    // counted from A: E is KeyA + 4.
    if (banderas == rt::Keyboard::FlagControl && rt::Keyboard::is_down(rt::Keyboard::KeyA + ('E' - 'A')))
        set_item(1, w_iva_de_documento::k_bandera, QStringLiteral("E"));
    if (banderas == rt::Keyboard::FlagControl && rt::Keyboard::is_down(rt::Keyboard::KeyA + ('P' - 'A')))
        set_item(1, w_iva_de_documento::k_bandera, QStringLiteral("P"));
    // The "*" and "/" shortcuts are no part of an amount: they stay out of the cell's text.
    if (tomada || tecla == rt::Keyboard::Divide)
        return rt::Value(std::int32_t(1));
    return {};
}

rt::Value u_dw_iva_de_documento::itemchanged(const rt::Args&)
{
    // Posted rather than triggered, so that the total is computed after this handler has returned
    // and the new gallons have been taken.
    if (es_una_de(get_column_name(), w_iva_de_documento::k_galones))
        post_event(QStringLiteral("ue_idp_recalcular"));
    return rt::Value(std::int32_t(0));
}

rt::Value u_dw_iva_de_documento::buttonclicked(const rt::Args& args)
{
    if (args.value(2).string_or() == u"b_impuestos")
        trigger_event(QStringLiteral("ue_menu_impuestos"));
    return {};
}

rt::Value u_dw_iva_de_documento::ue_idp_recalcular(const rt::Args&)
{
    // Shares its target cell with ue_calcular_impuestos, so the later of the two calculations
    // replaces the earlier one. A null total empties the cell.
    set_item(1, k_otros_impuestos, monto(calculado(QStringLiteral("idp_total"))));
    return {};
}

rt::Value u_dw_iva_de_documento::ue_calcular_impuestos(const rt::Args&)
{
    const QString clave = rt::Application::instance().message().string_parm;
    const std::optional<rt::Decimal> f = fraccion_del_impuesto(clave);
    if (!f)
        return {};
    const std::optional<rt::Decimal> valor = get_item_decimal(1, u"valor");
    const w_iva_de_documento* w = ventana();
    const rt::Value tasa = rt::FunctionRegistry::instance().call(QStringLiteral("f_tasa_de_iva"),
                                                                 {w ? w->istr_parametros().clave_de_tasas : QString()});
    const std::optional<rt::Decimal> porcentaje = tasa.to_decimal();
    // Without a value or a rate both results are emptied, so no figures of an earlier calculation
    // remain.
    if (!valor || !porcentaje) {
        set_item(1, k_otros_impuestos, rt::Value());
        set_item(1, k_servicios, rt::Value());
        return {};
    }
    // The value is the base plus this tax plus VAT, so base = value / (1 + fraction + rate / 100).
    // With a value of 122.00, a rate of 12 and a fraction of 0.10 the divisor is 1.22 and the base
    // 100.00.
    const rt::Decimal divisor = (rt::Decimal(1) + *f) + (*porcentaje / rt::Decimal(100));
    // Guards the division below: a rate of -110 with a fraction of 0.10 would make the divisor
    // zero. The row keeps its amounts in that case.
    if (!divisor.is_valid() || divisor.sign() <= 0) {
        const QString texto = QStringLiteral("La tasa de IVA %1 no es válida: no puedo calcular el impuesto.").arg(porcentaje->to_string());
        rt::log_error(texto);
        rt::message_box(QStringLiteral("Error"), texto, rt::Icon::StopSign);
        return {};
    }
    // Services take what the rounded tax leaves, VAT included, so both cells add up to the value
    // to the cent. A value of 100.00 at a rate of 12 and a fraction of 0.005 gives a base of
    // 88.89, a tax of 0.44 and services of 99.56.
    const rt::Decimal base = (*valor / divisor).round(2);
    const rt::Decimal impuesto = (base * *f).round(2);
    set_item(1, k_otros_impuestos, impuesto);
    set_item(1, k_servicios, *valor - impuesto);
    return {};
}

rt::Value u_dw_iva_de_documento::ue_menu_impuestos(const rt::Args&)
{
    std::unique_ptr<rt::Menu> menu = rt::Menu::create(QStringLiteral("m_menu_impuestos"));
    if (!menu)
        return {};
    // The menu gets its grid before it is shown, since its entries act on that grid.
    menu->trigger_event(QStringLiteral("of_set_dw"), {rt::Value(this)});
    menu->popup(ventana(), QCursor::pos());
    return {};
}
