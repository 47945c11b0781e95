/*
 * Runs the main window with a shorter start-up than its base frame and with a data view of links
 * that can be shown or hidden. The constructor drops the base events this window does not offer
 * and binds its own handlers for opening, start-up and company selection. open_backup creates the
 * sheet manager and posts ue_postopen, which connects, checks the database, logs the user in and
 * triggers the selection, closing the frame when one of the first three fails. The exit flag, the
 * first-time flag and the selection object are inherited.
 */
#include "app/w_zudevirare_frame_backup.h"

#include "app/globals.h"
#include "app/n_revision_de_empresa.h"
#include "core/Application.h"
#include "core/FunctionRegistry.h"
#include "core/Registration.h"
#include "dw/view/DataWindow.h"
#include "menu/Menu.h"
#include "services/n_zudevirare_sheetmanager.h"
#include "win/MessageBox.h"

#include <cmath>

// With these options the selection shows no box when no company is chosen, and the menu's company
// item keeps its caption.
w_zudevirare_frame_backup::w_zudevirare_frame_backup()
    : w_zudevirare_frame(n_seleccion_de_empresa::Opciones{.avisar_sin_empresa = false, .titular_menu = false})
{
    set_class_name(QStringLiteral("w_zudevirare_frame_backup"));
    // This window has no side windows, menu by selection, openers, searches, and no close
    // event of its own (it keeps no toolbar settings): those names reach nothing here.
    for (const char* name : {"ue_ventana_mensajes_abrir", "ue_ventana_mensajes_cerrar", "ue_ventana_mensajes_toggle",
                             "ue_smenu_display", "ue_ventana_mastersearch_abrir", "ue_ventana_mastersearch_toggle",
                             "ue_mastersearch", "ue_abrir_ventana", "ue_hacer_busqueda", "close"})
        remove_event(QString::fromLatin1(name));
    // The base constructor has already bound open, ue_postopen and ue_seleccionar_empresa to its
    // own handlers, so they are bound again here. Events not named in this constructor, such as
    // closequery and ue_check_version, keep the base's.
    define_event(QStringLiteral("open"), &w_zudevirare_frame_backup::open_backup);
    define_event(QStringLiteral("ue_postopen"), &w_zudevirare_frame_backup::postopen_backup);
    define_event(QStringLiteral("ue_seleccionar_empresa"), &w_zudevirare_frame_backup::seleccionar_empresa_backup);
    define_event(QStringLiteral("resize"), &w_zudevirare_frame_backup::resize_backup);
    define_event(QStringLiteral("ue_abrir_ventana_fija"), &w_zudevirare_frame_backup::ue_abrir_ventana_fija);
    define_event(QStringLiteral("ue_noticias_toggle"), &w_zudevirare_frame_backup::ue_noticias_toggle);
}

w_zudevirare_frame_backup::~w_zudevirare_frame_backup() = default;

void w_zudevirare_frame_backup::create_controls()
{
    // The base names the menu class; without this call the frame would have no menu set.
    w_zudevirare_frame::create_controls();
    dw_m_ = std::make_unique<rt::DataWindow>();
    dw_m_->place_on(this);
    dw_m_->set_dataobject(QStringLiteral("d_noticias_del_marco"));
    dw_m_->resize(3000, 2000);
    // Stays hidden until ue_noticias_toggle shows it.
    dw_m_->set_visible(false);
    dw_m_->set_script(QStringLiteral("ue_asignar_transobject"), [this](const rt::Args&) {
        dw_m_->set_trans_object(qz::transaccion());
        return rt::Value();
    });
    dw_m_->set_script(QStringLiteral("ue_recuperar"), [this](const rt::Args&) {
        dw_m_->retrieve();
        return rt::Value();
    });
    // Clicked and double-clicked: (x, y, row, object name).
    dw_m_->set_script(QStringLiteral("clicked"), [this](const rt::Args& a) {
        // Rows count from 1. A click outside the rows, or an event without a row argument, which
        // reads as 0, opens nothing.
        const std::int64_t row = a.value(2).int_or(0);
        if (a.value(3).string_or() != u"link" || row < 1)
            return rt::Value();
        const rt::Value link = dw_m_->get_item(int(row), QStringLiteral("link"));
        if (!link.is_null())
            rt::FunctionRegistry::instance().call(QStringLiteral("f_abrir_url"), {link.to_string()});
        return rt::Value();
    });
    // Unlike a single click, which acts only on the object "link" and asks nothing, a double click
    // works on any object of the row and asks first.
    dw_m_->set_script(QStringLiteral("doubleclicked"), [this](const rt::Args& a) {
        const std::int64_t row = a.value(2).int_or(0);
        if (row < 1)
            return rt::Value();
        const rt::Value link = dw_m_->get_item(int(row), QStringLiteral("link"));
        if (link.is_null())
            return rt::Value();
        // Answer 2 is No; any other answer opens the link.
        if (rt::message_box(QStringLiteral("Visitar sitio"), link.to_string(), rt::Icon::StopSign, rt::Buttons::YesNo, 1) != 2)
            rt::FunctionRegistry::instance().call(QStringLiteral("f_abrir_url"), {link.to_string()});
        return rt::Value();
    });
}

rt::Value w_zudevirare_frame_backup::open_backup(const rt::Args&)
{
    qz::gw_frame = this;
    set_title(qz::gs_titulo_programa);
    set_window_state(rt::WindowState::Maximized);
    // Has to exist before ue_postopen runs, which uses it without a test.
    inv_sheetmanager_ = std::make_unique<n_zudevirare_sheetmanager>();
    dw_m_->trigger_event(QStringLiteral("ue_Asignar_transobject"));
    post_event(QStringLiteral("ue_postopen"));
    return {};
}

rt::Value w_zudevirare_frame_backup::postopen_backup(const rt::Args&)
{
    auto& functions = rt::FunctionRegistry::instance();
    inv_sheetmanager_->of_registrar_titulos({QStringLiteral("w_documentos_contables")}, {QStringLiteral("Documentos contables")});
    // As in the base frame, the flag goes up before close() so that closequery does not ask. Here
    // the database check runs without a wait window.
    if (functions.call(QStringLiteral("f_conexion_inicial")).int_or(0) == -1) {
        ib_salir_sin_confirmar = true;
        close();
        return {};
    }
    if (functions.call(QStringLiteral("f_revisar_base_de_datos")).int_or(0) == -1) {
        ib_salir_sin_confirmar = true;
        close();
        return {};
    }
    qz::gs_usuario = functions.call(QStringLiteral("f_ingreso_de_usuario")).to_string();
    if (qz::gs_usuario.isEmpty()) {
        ib_salir_sin_confirmar = true;
        close();
        return {};
    }
    // The comparison is case-sensitive, so "Admin" is not "admin". The three menu routines receive
    // false before a company is selected.
    if (qz::gs_usuario != u"admin") {
        if (rt::Menu* m = menu()) {
            for (const char* routine : {"of_habilitar_usuarios", "of_habilitar_eliminar_empresa", "of_habilitar_sql"})
                m->trigger_event(QString::fromLatin1(routine), {false});
        }
    }
    trigger_event(QStringLiteral("ue_seleccionar_empresa"));
    revisar_configuracion_regional();
    // Posted, so the version question comes after this event has ended; the base frame asks it
    // before the company is selected.
    post_event(QStringLiteral("ue_check_version"));
    return {};
}

rt::Value w_zudevirare_frame_backup::seleccionar_empresa_backup(const rt::Args&)
{
    const n_seleccion_de_empresa::Seleccion seleccion = inv_empresa_->seleccionar();
    if (seleccion == n_seleccion_de_empresa::Seleccion::sin_cambio)
        return {};
    if (seleccion == n_seleccion_de_empresa::Seleccion::sin_empresa) {
        // Without a company the title shows only version and user: "P (2.3 )   [ana ] " for
        // program "P", version "2.3" and user "ana". The return skips the company check and the
        // tasks below.
        set_title(qz::gs_titulo_programa + QStringLiteral(" (") + qz::gs_version + QStringLiteral(" )   [") + qz::gs_usuario +
                  QStringLiteral(" ] "));
        return {};
    }
    set_title(qz::gs_titulo_programa + QStringLiteral(" (") + qz::gs_version + QStringLiteral(" ) ") + qz::gs_nombre_empresa +
              QStringLiteral("  [") + qz::gs_usuario + QStringLiteral(" ] "));
    n_revision_de_empresa::revisar(qz::gs_empresa, n_revision_de_empresa::del_marco_anterior());
    auto& functions = rt::FunctionRegistry::instance();
    // Here the first-time task waits for the first company loaded, while the base frame runs it
    // right after the login. The flag keeps later selections from repeating it.
    if (ib_primera_vez) {
        functions.call(QStringLiteral("f_tarea_primera_vez"));
        ib_primera_vez = false;
    }
    functions.call(QStringLiteral("f_empresa_seleccionada"), {qz::gs_empresa, qz::gs_nombre_empresa});
    return {};
}

rt::Value w_zudevirare_frame_backup::resize_backup(const rt::Args&)
{
    // A resize may arrive before create_controls has made the view.
    if (!dw_m_)
        return {};
    // Keeps the view's right edge 100 units inside the frame: a frame 4000 wide and a view 3000
    // wide give x = 900.
    dw_m_->move(width() - dw_m_->width() - 100, dw_m_->y());
    // The width stays and the height becomes half of what remains: with height 2401 and y 0, (2401
    // - 0 - 400) * 0.5 = 1000.5, cut to 1000.
    dw_m_->resize(dw_m_->width(), int(std::trunc((height() - y() - 400) * 0.5)));
    return {};
}

rt::Value w_zudevirare_frame_backup::ue_abrir_ventana_fija(const rt::Args&)
{
    rt::Window::open(QStringLiteral("w_ventana_fija"));
    return {};
}

rt::Value w_zudevirare_frame_backup::ue_noticias_toggle(const rt::Args&)
{
    // Only the visibility changes; nothing is retrieved, so the view shows the rows it already
    // holds.
    dw_m_->set_visible(!dw_m_->is_visible());
    return {};
}

RT_REGISTER_CLASS(w_zudevirare_frame_backup);
