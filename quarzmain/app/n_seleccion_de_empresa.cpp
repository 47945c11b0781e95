/*
 * Takes the frame from one company to another, or to none. seleccionar counts the companies, asks
 * which one to open, closes the windows of the company being left, and only then loads the new
 * values and updates the menu. The company values change only through n_empresa_actual, and a
 * failure to load ends with no company open. The frame is held by reference, so it must outlive
 * this object.
 */
#include "app/n_seleccion_de_empresa.h"

#include "app/globals.h"
#include "app/n_empresa_actual.h"
#include "core/Application.h"
#include "core/FunctionRegistry.h"
#include "core/Log.h"
#include "db/DbErrorText.h"
#include "db/Transaction.h"
#include "menu/Menu.h"
#include "menu/MenuState.h"
#include "win/MessageBox.h"
#include "win/Window.h"

n_seleccion_de_empresa::n_seleccion_de_empresa(rt::Window& marco, Opciones opciones) : marco_(marco), opciones_(opciones) {}

// Answers 0 both when there are no companies and when they cannot be counted; in either case
// elegir does not open the chooser.
std::int16_t n_seleccion_de_empresa::of_contar_empresas() const
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr)
        return 0;
    std::int32_t count = 0;
    bool is_null = false;
    tr->select_into(QStringLiteral("SELECT COUNT(*) FROM empresas"), {}, {rt::Into(count, &is_null)});
    if (tr->sql_code() != 0) {
        rt::message_box(QStringLiteral("Error de base de datos"), rt::DbErrorText::for_user(*tr));
        return 0;
    }
    return is_null ? std::int16_t(0) : std::int16_t(count);
}

std::int16_t n_seleccion_de_empresa::of_cargar_empresa(const QString& empresa) const
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr)
        return -1;
    QString nombre, nit, mascara, moneda;
    bool nombre_null = false, moneda_null = false;
    tr->select_into(QStringLiteral("SELECT nombre, nit, mascara_cuenta, idf_moneda FROM empresas WHERE id_empresa = ?"), {empresa},
                    {rt::Into(nombre, &nombre_null), rt::Into(nit), rt::Into(mascara), rt::Into(moneda, &moneda_null)});
    // Leaves before establecer, so a failed read does not touch the company globals; the caller
    // decides what happens to them.
    if (tr->sql_code() != 0)
        return -1;
    n_empresa_actual::Datos datos;
    datos.empresa = empresa;
    datos.nombre = nombre_null ? QString() : nombre;
    datos.nit = nit;
    datos.mascara_cuenta = mascara;
    // A company without a currency keeps a null key (the warning asks for one); "" is a value.
    datos.moneda = moneda_null ? QString() : (moneda.isNull() ? QString(QStringLiteral("")) : moneda);
    // Worked out before establecer so that it changes together with the other values. A null
    // answer counts as 0.
    datos.valor_de_mascara =
        std::int16_t(rt::FunctionRegistry::instance().call(QStringLiteral("f_valor_de_mascara"), {mascara}).int_or(0));
    n_empresa_actual::instance().establecer(datos);
    // Must follow establecer, because the title is read from the global just set.
    if (rt::Menu* m = marco_.menu(); m && opciones_.titular_menu)
        m->trigger_event(QStringLiteral("of_titulo_empresa_actual"),
                         {nombre_null ? QStringLiteral("(Sin empresa)") : qz::gs_nombre_empresa});
    return 1;
}

// Turns the chooser's answer into a company key. The text "(NULL!ID)" means no company and gives
// an empty key. An empty answer keeps the company that is open, so seleccionar sees the same key,
// leaves the windows alone and loads the company again. With none open, the result is empty.
QString n_seleccion_de_empresa::elegir(std::int16_t companias)
{
    QString elegida;
    if (companias > 0) {
        rt::Window::open_response(QStringLiteral("w_seleccion_de_empresa"), QString(QStringLiteral("")));
        elegida = rt::Application::instance().message().string_parm;
    }
    if (elegida == u"(NULL!ID)")
        return {};
    if (elegida.isEmpty() && n_empresa_actual::hay_empresa())
        return qz::gs_empresa;
    return elegida;
}

n_seleccion_de_empresa::Seleccion n_seleccion_de_empresa::seleccionar() const
{
    const std::int16_t companias = of_contar_empresas();
    // The globals still hold the old company while its windows close. If one refuses, the method
    // returns with the old company's values and menu untouched, although windows closed before the
    // refusal stay closed.
    const QString elegida = elegir(companias);
    // No window may go on working on the company that is left.
    if (n_empresa_actual::hay_empresa() && elegida != qz::gs_empresa && !cerrar_ventanas_de_la_empresa())
        return Seleccion::sin_cambio;
    if (elegida.isEmpty()) {
        // The warning is for a user who had companies to choose from, and only when the options
        // ask for it.
        if (companias > 0 && opciones_.avisar_sin_empresa)
            rt::message_box(QStringLiteral("Advertencia"), QStringLiteral("No se ha seleccionado empresa"));
        sin_empresa();
        return Seleccion::sin_empresa;
    }
    if (of_cargar_empresa(elegida) != 1) {
        rt::message_box(QStringLiteral("ERROR"), QStringLiteral("No puedo recuperar los datos de la empresa"));
        sin_empresa();
        return Seleccion::sin_empresa;
    }
    // The menu is switched on only after a successful load; the log and the event below also read
    // the globals that the load has set.
    if (rt::Menu* m = marco_.menu())
        rt::MenuState::apply_company_state(*m, true);
    rt::log_info(QStringLiteral("Abre la empresa %1 «%2»").arg(qz::gs_empresa, qz::gs_nombre_empresa));
    rt::FunctionRegistry::instance().call(QStringLiteral("f_registrar_evento"),
                                          {qz::gs_usuario, QStringLiteral("EMPRESA"), qz::gs_empresa});
    return Seleccion::empresa_abierta;
}

bool n_seleccion_de_empresa::cerrar_ventanas_de_la_empresa() const
{
    // The newest first, as the user would close them; a window may take others with it.
    QList<rt::WeakRef<rt::Window>> abiertas;
    // The windows are gathered first because closing them changes the list being walked. The frame
    // itself, side panels, tool windows and other MDI frames are left out, as they do not go with
    // the company.
    for (rt::Window* w : rt::Application::instance().open_windows())
        if (w != &marco_ && !w->is_side_panel() && w->window_type() != rt::WindowType::Tool &&
            w->window_type() != rt::WindowType::MdiFrame)
            abiertas.prepend(rt::WeakRef<rt::Window>(w));
    for (const rt::WeakRef<rt::Window>& ref : abiertas) {
        // The weak reference gives null if the window was destroyed along with an earlier one.
        // With A, B and C opened in that order, C closes first; if B then refuses, A is not asked.
        rt::Window* w = ref.get();
        if (w && w->is_open() && !w->close())
            return false;
    }
    return true;
}

void n_seleccion_de_empresa::sin_empresa() const
{
    // The globals are cleared before the menu, so the menu is updated when no company is open any
    // more. cambiada is sent only if there was something to clear.
    n_empresa_actual::instance().olvidar();
    if (rt::Menu* m = marco_.menu())
        rt::MenuState::apply_company_state(*m, false);
}
