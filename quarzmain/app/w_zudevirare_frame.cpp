/*
 * Runs the main window from start-up to exit. open prepares the globals, the sheet manager and the
 * toolbar, then posts ue_postopen, which connects, checks the database, logs the user in and
 * selects a company; a failure in one of the first three ends the program. The session's state
 * lives in the qz globals, and titles, menu rights and the messages window are refreshed from them
 * after a selection. The sheet routines pass their work to inv_sheetmanager_. close_event stores
 * the toolbar settings that the next open reads back.
 */
#include "app/w_zudevirare_frame.h"

#include "app/globals.h"
#include "app/n_empresa_actual.h"
#include "app/n_revision_de_empresa.h"
#include "core/Application.h"
#include "core/Log.h"
#include "core/ClassRegistry.h"
#include "core/FunctionRegistry.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "services/f_derechos_en_menu.h"
#include "menu/Menu.h"
#include "menu/MenuBinder.h"
#include "platform/Registry.h"
#include "services/n_zudevirare_sheetmanager.h"
#include "win/MessageBox.h"
#include "win/PrinterSetup.h"

#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QStatusBar>

namespace {

// "Posicion" holds one more than the docked alignment's code, and "0" for floating.
rt::ToolbarAlignment alignment_from_text(const QString& text)
{
    if (text == u"2")
        return rt::ToolbarAlignment::Left;
    if (text == u"3")
        return rt::ToolbarAlignment::Right;
    if (text == u"4")
        return rt::ToolbarAlignment::Bottom;
    if (text == u"0")
        return rt::ToolbarAlignment::Floating;
    // Missing or unknown text, as when nothing has been stored yet, docks at the top just as "1"
    // does.
    return rt::ToolbarAlignment::Top;
}

// Must stay the inverse of alignment_from_text, since one run writes what the next reads: Right is
// stored as "3" and "3" reads back as Right.
QString text_from_alignment(rt::ToolbarAlignment a)
{
    switch (a) {
    case rt::ToolbarAlignment::Top: return QStringLiteral("1");
    case rt::ToolbarAlignment::Left: return QStringLiteral("2");
    case rt::ToolbarAlignment::Right: return QStringLiteral("3");
    case rt::ToolbarAlignment::Bottom: return QStringLiteral("4");
    case rt::ToolbarAlignment::Floating: return QStringLiteral("0");
    }
    return QStringLiteral("1");
}

// A date typed as three numbers, read in the order of day, month and year of the locale's short
// date format (d/M/yy reads as day, month, year; M/d/yy as month, day, year).
QDate fecha_regional(const QLocale& locale, const QString& text)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QString order;
    // Keeps the first appearance of each letter, so "dd/MM/yyyy" gives "dmy" and "M/d/yy" gives
    // "mdy"; separators and other characters drop out.
    for (const QChar c : format) {
        const QChar k = c.toLower() == u'm' ? QChar(u'm') : c.toLower();
        if ((k == u'd' || k == u'm' || k == u'y') && !order.contains(k))
            order += k;
    }
    // The split is on '/' whatever separator the locale writes: only the order of the parts is
    // under test, so a "dd.MM.yy" locale still reads "15/12/2012" as 15 December.
    const QStringList parts = text.split(u'/');
    // A format without all three letters, or a text without exactly three parts, gives an invalid
    // date, which equals no real one.
    if (order.size() != 3 || parts.size() != 3)
        return {};
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int n = parts[i].toInt(&ok);
        if (!ok)
            return {};
        (order[i] == u'd' ? day : order[i] == u'm' ? month : year) = n;
    }
    // Impossible numbers also give an invalid date: in month-first order "15/12/2012" means month
    // 15, so the caller's comparison fails as intended.
    return QDate(year, month, day);
}

} // namespace

w_zudevirare_frame::w_zudevirare_frame() : w_zudevirare_frame(n_seleccion_de_empresa::Opciones{}) {}

// The selection object keeps a reference to this frame, and the frame owns it, so the reference
// cannot outlive its target. The handlers are bound to names here, before a derived constructor
// runs, which lets a derived frame remove or rebind them.
w_zudevirare_frame::w_zudevirare_frame(n_seleccion_de_empresa::Opciones opciones)
    : rt::Window(rt::WindowType::MdiFrame), inv_empresa_(std::make_unique<n_seleccion_de_empresa>(*this, opciones))
{
    set_class_name(QStringLiteral("w_zudevirare_frame"));
    define_event(QStringLiteral("open"), &w_zudevirare_frame::open);
    define_event(QStringLiteral("closequery"), &w_zudevirare_frame::closequery);
    define_event(QStringLiteral("close"), &w_zudevirare_frame::close_event);
    define_event(QStringLiteral("ue_open"), &w_zudevirare_frame::ue_open);
    define_event(QStringLiteral("ue_terminar"), &w_zudevirare_frame::ue_terminar);
    define_event(QStringLiteral("ue_postopen"), &w_zudevirare_frame::ue_postopen);
    define_event(QStringLiteral("ue_check_version"), &w_zudevirare_frame::ue_check_version);
    define_event(QStringLiteral("ue_seleccionar_empresa"), &w_zudevirare_frame::ue_seleccionar_empresa);
    define_event(QStringLiteral("ue_ventana_mensajes_abrir"), &w_zudevirare_frame::ue_ventana_mensajes_abrir);
    define_event(QStringLiteral("ue_ventana_mensajes_cerrar"), &w_zudevirare_frame::ue_ventana_mensajes_cerrar);
    define_event(QStringLiteral("ue_ventana_mensajes_toggle"), &w_zudevirare_frame::ue_ventana_mensajes_toggle);
    define_event(QStringLiteral("ue_smenu_display"), &w_zudevirare_frame::ue_smenu_display);
    define_event(QStringLiteral("ue_ventana_mastersearch_abrir"), &w_zudevirare_frame::ue_ventana_mastersearch_abrir);
    define_event(QStringLiteral("ue_ventana_mastersearch_toggle"), &w_zudevirare_frame::ue_ventana_mastersearch_toggle);
    define_event(QStringLiteral("ue_mastersearch"), &w_zudevirare_frame::ue_mastersearch);
    define_event(QStringLiteral("ue_hacer_busqueda"), &w_zudevirare_frame::ue_hacer_busqueda);
    define_event(QStringLiteral("ue_abrir_ventana"), &w_zudevirare_frame::ue_abrir_ventana);
    define_event(QStringLiteral("ue_recargar_empresa"), &w_zudevirare_frame::ue_recargar_empresa);
    // The header starts this flag at false; setting it here lets f_tarea_primera_vez run once for
    // this frame.
    ib_primera_vez = true;
}

// Defined here because deleting the sheet manager through its unique_ptr needs the complete type,
// which the header only declares.
w_zudevirare_frame::~w_zudevirare_frame() = default;

void w_zudevirare_frame::create_controls() { set_menu_class(QStringLiteral("m_zudevirare_frame")); }

QString w_zudevirare_frame::clave_registro() { return qz::gs_registro_clave + u'\\' + qz::gs_registro_subclave; }

rt::Value w_zudevirare_frame::open(const rt::Args&)
{
    set_title(qz::gs_titulo_programa + u' ' + qz::gs_version);
    set_window_state(rt::WindowState::Maximized);
    // gw_frame does not point to this frame yet, so f_inicio_frame receives it as an argument.
    qz::gs_inicio_frame = rt::FunctionRegistry::instance().call(QStringLiteral("f_inicio_frame"), {rt::Value(this)}).to_string();
    qz::gw_frame = this;
    // The result may be null when the class cannot be created; ue_smenu_display therefore tests
    // the pointer again before using it.
    inv_menu_por_seleccion_ = rt::ClassRegistry::instance().create(QStringLiteral("n_menu_por_seleccion"));
    if (inv_menu_por_seleccion_)
        inv_menu_por_seleccion_->trigger_event(QStringLiteral("of_asignar_menu"), {rt::Value(static_cast<rt::Object*>(menu()))});
    // Has to exist before ue_postopen runs, because that event registers titles through it without
    // a test.
    inv_sheetmanager_ = std::make_unique<n_zudevirare_sheetmanager>();

    const QString key = clave_registro();
    const QString posicion = rt::Registry::get(key, QStringLiteral("Posicion")).value_or(QString());
    const QString text = rt::Registry::get(key, QStringLiteral("Text")).value_or(QString());
    rt::Application& app = rt::Application::instance();
    // Only "0" and "1" change the setting; any other text, or none stored, leaves the
    // application's present value in force.
    if (text == u"0")
        app.toolbar_text = false;
    else if (text == u"1")
        app.toolbar_text = true;
    if (rt::MenuBinder* binder = menu_binder()) {
        binder->set_alignment(alignment_from_text(posicion));
        binder->set_text_visible(app.toolbar_text);
    }
    // Posted rather than triggered, so that open finishes before the connection, the login and the
    // company chooser begin, and before a failed step closes the frame.
    post_event(QStringLiteral("ue_postopen"));
    return {};
}

rt::Value w_zudevirare_frame::closequery(const rt::Args&)
{
    if (ib_salir_sin_confirmar)
        return std::int32_t(0);
    // Answer 2 is No and returns 1, which keeps the frame open; Yes returns 0, the same value as
    // the exit without a question.
    const int answer = rt::message_box(QStringLiteral("Por favor confirme"),
                                       QStringLiteral("¿Está seguro que desea abandonar el programa?"), rt::Icon::Question,
                                       rt::Buttons::YesNo, 2);
    return std::int32_t(answer == 2 ? 1 : 0);
}

rt::Value w_zudevirare_frame::close_event(const rt::Args&)
{
    // The alignment comes from the binder when there is one, otherwise Top is stored. A toolbar
    // docked left with its texts shown leaves "Posicion" = "2" and "Text" = "1".
    const rt::MenuBinder* binder = menu_binder();
    const QString key = clave_registro();
    rt::Registry::set(key, QStringLiteral("Posicion"),
                      text_from_alignment(binder ? binder->alignment() : rt::ToolbarAlignment::Top));
    rt::Registry::set(key, QStringLiteral("Text"),
                      rt::Application::instance().toolbar_text ? QStringLiteral("1") : QStringLiteral("0"));
    return {};
}

rt::Value w_zudevirare_frame::ue_open(const rt::Args&) { return std::int16_t(-1); }

rt::Value w_zudevirare_frame::ue_terminar(const rt::Args&)
{
    // An ordinary close: closequery still asks the user unless ib_salir_sin_confirmar is set.
    close();
    return {};
}

rt::Value w_zudevirare_frame::ue_postopen(const rt::Args&)
{
    auto& functions = rt::FunctionRegistry::instance();
    inv_sheetmanager_->of_registrar_titulos({QStringLiteral("w_documentos_contables")}, {QStringLiteral("Documentos contables")});

    // Only -1 is a failure; an answer without a number reads as 0 and the start-up goes on. On
    // each failed step the flag must be set before close(), or closequery would ask the user to
    // confirm an exit that is not a choice.
    if (functions.call(QStringLiteral("f_conexion_inicial")).int_or(0) == -1) {
        ib_salir_sin_confirmar = true;
        close();
        return {};
    }

    {
        rt::Window* espera =
            rt::Window::open_with_parm(QStringLiteral("w_preparando"), QStringLiteral("Revisando la base de datos"), this);
        // The wait window may be closed while the check runs. The weak reference is then empty,
        // and close() is not called on a window that no longer exists.
        rt::WeakRef<rt::Window> ref(espera);
        const bool lista = functions.call(QStringLiteral("f_revisar_base_de_datos")).int_or(0) != -1;
        // Closed before the result is acted on, so the wait window goes away on success and on
        // failure alike.
        if (rt::Window* w = ref.get())
            w->close();
        // The check has said why; a login to a database it could not prepare would lead nowhere.
        if (!lista) {
            ib_salir_sin_confirmar = true;
            close();
            return {};
        }
    }

    qz::gs_usuario = functions.call(QStringLiteral("f_ingreso_de_usuario")).to_string();
    // Set before the first entry, so that "Ingresa el usuario" is already logged under this user.
    rt::log_set_user(qz::gs_usuario);
    if (!qz::gs_usuario.isEmpty())
        rt::log_info(QStringLiteral("Ingresa el usuario"));
    // An empty name is how the login reports that nobody entered, so the program ends without
    // asking.
    if (qz::gs_usuario.isEmpty()) {
        ib_salir_sin_confirmar = true;
        close();
        return {};
    }

    if (ib_primera_vez) {
        functions.call(QStringLiteral("f_tarea_primera_vez"));
        // Cleared after the task, so another ue_postopen on the same frame would not repeat it.
        ib_primera_vez = false;
    }

    // Both events are triggered, not posted: the version question and the company selection are
    // over before the regional check, and gs_empresa is settled before the side windows open.
    trigger_event(QStringLiteral("ue_check_version"));
    trigger_event(QStringLiteral("ue_seleccionar_empresa"));

    revisar_configuracion_regional();

    trigger_event(QStringLiteral("ue_ventana_mastersearch_abrir"));
    trigger_event(QStringLiteral("ue_ventana_mensajes_abrir"));
    rt::Window* mensajes = rt::Window::find_open(QStringLiteral("w_mensajes"));
    rt::Window* busqueda = rt::Window::find_open(QStringLiteral("w_mastersearch"));
    // Lines the search window up under the same left edge and width as the messages window, while
    // its own y and height stay. With messages at x 50 and width 900, the search window gets x 50
    // and width 900. Either window may have failed to open, so both are tested.
    if (mensajes && busqueda) {
        busqueda->move(mensajes->x(), busqueda->y());
        busqueda->resize(mensajes->width(), busqueda->height());
    }
    // Needed again after the selection: the side windows opened since then were not among the
    // windows updated there, and a selection that ends in sin_cambio applies no rights at all.
    of_aplicar_derechos(qz::gs_empresa, qz::gs_usuario);
    return {};
}

void w_zudevirare_frame::revisar_configuracion_regional()
{
    // The workstation must read "20,450" as 20450 and "15/12/2012" as 15 December 2012.
    const QLocale locale; // the process locale (LANG, LC_*)
    bool ok_number = false;
    // Where the comma groups thousands this reads 20450. Where it is the decimal sign the text is
    // no whole number, and ok_number turns false.
    const qlonglong read_number = locale.toLongLong(QStringLiteral("20,450"), &ok_number);
    const QDate read_date = fecha_regional(locale, QStringLiteral("15/12/2012"));
    // A text that cannot be read counts as a mismatch, so the warning shows.
    if (!ok_number || read_number != 20450 || read_date != QDate(2012, 12, 15)) {
        // Only a warning: the start-up continues after the box, with the locale as it is.
        rt::message_box(QStringLiteral("La configuración regional de esta computadora no es compatible con el programa. "),
                        QStringLiteral("En 'Configuración Regional' del Panel de Control asegúrese de escoger un país:\r\n\r\n"
                                       "1) las fechas se representen como dd/mm/yyyy \r\n"
                                       "2) se use coma (,) para separar los miles y \r\n"
                                       "3) se use punto (.) para separar los decimales de los enteros\r\n"));
    }
}

rt::Value w_zudevirare_frame::ue_check_version(const rt::Args&)
{
    auto& functions = rt::FunctionRegistry::instance();
    const rt::Value latest = functions.call(QStringLiteral("f_ultima_version"));
    // With either version unknown there is nothing to compare, so the user is not asked.
    if (latest.is_null() || qz::gs_version.isNull())
        return {};
    // Compared as text, character by character: "2.3.0101" is newer than "2.25.0423a".
    if (QString::compare(latest.to_string(), qz::gs_version, Qt::CaseSensitive) <= 0)
        return {};
    // Reached only when the latest version sorts after the running one; an equal or earlier text
    // has returned above.
    const int answer = rt::message_box(QStringLiteral("Alerta"),
                                       QStringLiteral("Usted está corriendo la versión ") + qz::gs_version +
                                           QStringLiteral(" y la última versión es la ") + latest.to_string() +
                                           QStringLiteral(".  ¿Desea descargar la nueva versión?"),
                                       rt::Icon::Question, rt::Buttons::YesNo, 2);
    // Answer 1 is Yes. With either answer the running version stays open and the start-up goes on.
    if (answer == 1)
        functions.call(QStringLiteral("f_descargar_version"), {qz::gs_url_descarga});
    return {};
}

rt::Value w_zudevirare_frame::ue_seleccionar_empresa(const rt::Args&)
{
    const n_seleccion_de_empresa::Seleccion seleccion = inv_empresa_->seleccionar();
    // The company open before is still open, so the title, the NIT and the rights already match it
    // and must not be redone.
    if (seleccion == n_seleccion_de_empresa::Seleccion::sin_cambio)
        return {};
    if (seleccion == n_seleccion_de_empresa::Seleccion::empresa_abierta) {
        // Reads the globals that seleccionar() has just filled. Program "P", version "2.3", NIT
        // "900" and name "N" give "P 2.3 [900] N".
        set_title(qz::gs_titulo_programa + u' ' + qz::gs_version + QStringLiteral(" [") + qz::gs_nit_empresa +
                  QStringLiteral("] ") + qz::gs_nombre_empresa);
        n_revision_de_empresa::revisar(qz::gs_empresa, n_revision_de_empresa::del_marco());
        rt::FunctionRegistry::instance().call(QStringLiteral("f_empresa_seleccionada"), {qz::gs_empresa, qz::gs_nombre_empresa});
    } else {
        set_title(qz::gs_titulo_programa + u' ' + qz::gs_version + QStringLiteral(" [") + qz::gs_usuario + QStringLiteral(" ]"));
    }
    // Done with a company and without one, so that neither the messages window nor the menus keep
    // showing the company open before.
    set_nit_en_mensajes();
    of_aplicar_derechos(qz::gs_empresa, qz::gs_usuario);

    // hay_empresa() keeps the warning away from a frame left without a company. isNull() tells an
    // undefined currency from an empty one: an empty text raises no warning.
    if (n_empresa_actual::hay_empresa() && qz::gs_moneda_empresa.isNull()) {
        rt::message_box(QStringLiteral("Advertencia"),
                        QStringLiteral("Esta empresa no tiene definido el campo recién agregado de 'Moneda'.  Para poder ver "
                                       "los reportes debe ir a la definición de la empresa y establecer la moneda"));
        rt::Window::open(QStringLiteral("w_empresas"));
    }
    return {};
}

void w_zudevirare_frame::set_nit_en_mensajes()
{
    // A closed messages window is passed over here; ue_ventana_mensajes_abrir calls this routine
    // again once it has opened the window, so the label still gets the NIT chosen earlier.
    if (rt::Window* mensajes = rt::Window::find_open(QStringLiteral("w_mensajes")))
        if (auto* st_nit = mensajes->widget()->findChild<QLabel*>(QStringLiteral("st_nit")))
            st_nit->setText(QStringLiteral("NIT: ") + qz::gs_nit_empresa);
}

std::int16_t w_zudevirare_frame::of_contar_empresas() { return inv_empresa_->of_contar_empresas(); }

std::int16_t w_zudevirare_frame::of_cargar_empresa(const QString& empresa) { return inv_empresa_->of_cargar_empresa(empresa); }

// Both arguments are ignored. The rights come from gs_empresa and gs_usuario, so a caller must set
// those globals first; passing another company here changes nothing.
std::int16_t w_zudevirare_frame::of_aplicar_derechos(const QString&, const QString&)
{
    // Every open menu follows the company, its name and the rights, not only the frame's.
    for (rt::Window* w : rt::Application::instance().open_windows()) {
        rt::Menu* m = w->menu();
        if (w != this)
            qz_menu_al_dia(m);
        else if (m)
            f_derechos_en_menu(m, qz::gs_empresa, qz::gs_usuario);
    }
    return 1;
}

rt::Value w_zudevirare_frame::ue_ventana_mensajes_abrir(const rt::Args&)
{
    // A window already open is not opened twice, but its NIT is refreshed all the same.
    if (!rt::Window::find_open(QStringLiteral("w_mensajes")))
        rt::Window::open_with_parm(QStringLiteral("w_mensajes"), rt::Value(static_cast<rt::Object*>(this)), this);
    set_nit_en_mensajes();
    return {};
}

rt::Value w_zudevirare_frame::ue_ventana_mensajes_cerrar(const rt::Args&)
{
    if (rt::Window* w = rt::Window::find_open(QStringLiteral("w_mensajes")))
        w->close();
    return {};
}

rt::Value w_zudevirare_frame::ue_ventana_mensajes_toggle(const rt::Args&)
{
    // Closes and opens again instead of hiding, so each reopening starts with a new window, unlike
    // the toggle of the search window.
    if (rt::Window* w = rt::Window::find_open(QStringLiteral("w_mensajes")))
        w->close();
    else
        rt::Window::open_with_parm(QStringLiteral("w_mensajes"), rt::Value(static_cast<rt::Object*>(this)), this);
    return {};
}

rt::Value w_zudevirare_frame::ue_smenu_display(const rt::Args&)
{
    if (inv_menu_por_seleccion_)
        inv_menu_por_seleccion_->trigger_event(QStringLiteral("of_mostrar_menu"));
    return {};
}

rt::Value w_zudevirare_frame::ue_ventana_mastersearch_abrir(const rt::Args&)
{
    // The toggle hides this window without closing it, so an open one may have to be shown again
    // before it can take the focus.
    if (rt::Window* w = rt::Window::find_open(QStringLiteral("w_mastersearch"))) {
        if (!w->is_visible())
            w->set_visible(true);
        w->trigger_event(QStringLiteral("ue_focus"));
    } else {
        rt::Window::open_with_parm(QStringLiteral("w_mastersearch"), rt::Value(static_cast<rt::Object*>(this)), this);
    }
    return {};
}

rt::Value w_zudevirare_frame::ue_ventana_mastersearch_toggle(const rt::Args&)
{
    if (rt::Window* w = rt::Window::find_open(QStringLiteral("w_mastersearch"))) {
        // Hiding keeps the window and what it holds for the next toggle.
        w->set_visible(!w->is_visible());
        // Read again after the flip: the window is activated only when it has just been shown.
        if (w->is_visible())
            w->widget()->activateWindow();
    } else {
        rt::Window::open(QStringLiteral("w_mastersearch"), this);
    }
    return {};
}

rt::Value w_zudevirare_frame::ue_mastersearch(const rt::Args&)
{
    // The empty parameter opens the search sheet with no text; ue_hacer_busqueda opens the same
    // class with one.
    rt::Window::open_sheet(QStringLiteral("ws_busqueda_inteligente"), this, {}, rt::ArrangeOpen::Layered);
    return {};
}

rt::Value w_zudevirare_frame::ue_hacer_busqueda(const rt::Args& args)
{
    // The search text comes as the event's argument; the message object may have been
    // reused by the time the posted event runs.
    const QString text = args.isEmpty() ? rt::Application::instance().message().string_parm : args.value(0).string_or();
    // With the argument "abc" the sheet receives "abc"; string_parm serves only a call with no
    // arguments at all. A null first argument still counts as an argument and gives string_or()'s
    // default.
    rt::Window::open_sheet(QStringLiteral("ws_busqueda_inteligente"), this, text, rt::ArrangeOpen::Layered);
    return {};
}

rt::Value w_zudevirare_frame::ue_abrir_ventana(const rt::Args&)
{
    // The class name travels in the shared message object, so this event has to run before
    // something else writes string_parm.
    of_abrir_ventana(rt::Application::instance().message().string_parm);
    return {};
}

rt::Value w_zudevirare_frame::ue_recargar_empresa(const rt::Args&)
{
    // Reloads the open company without the chooser, and leaves title and menu rights alone. The
    // answer is dropped; a failed load keeps the values as they were.
    of_cargar_empresa(qz::gs_empresa);
    return {};
}

std::int16_t w_zudevirare_frame::ue_abrir_con_parametro2(const QString& class_name, const QString& text)
{
    // Opens the window directly, outside inv_sheetmanager_, and answers 1 whatever open_with_parm
    // returns.
    rt::Window::open_with_parm(class_name, text);
    return 1;
}

std::int16_t w_zudevirare_frame::of_abrir_ventana(const QString& class_name)
{
    // The manager exists only once open has run. Until then the sheet routines answer without it:
    // -1 for opening, 0 for the counts and for taking a sheet off the register, 1 for copying the
    // list.
    return inv_sheetmanager_ ? inv_sheetmanager_->of_abrir_hoja(class_name) : std::int16_t(-1);
}

std::int32_t w_zudevirare_frame::of_hojas_abiertas() { return inv_sheetmanager_ ? inv_sheetmanager_->of_hojas_abiertas() : 0; }

std::int16_t w_zudevirare_frame::of_desregistrar_hoja(rt::Window* sheet)
{
    return inv_sheetmanager_ ? std::int16_t(inv_sheetmanager_->of_desregistrar_hoja(sheet)) : std::int16_t(0);
}

std::int32_t w_zudevirare_frame::of_contar_hojas_de_clase(rt::Window* sheet)
{
    return inv_sheetmanager_ ? inv_sheetmanager_->of_contar_hojas_de_clase(sheet) : 0;
}

std::int16_t w_zudevirare_frame::of_copiar_lista_de_hojas(rt::MenuItem* menu)
{
    return inv_sheetmanager_ ? inv_sheetmanager_->of_copiar_lista_de_hojas(menu) : std::int16_t(1);
}

std::int16_t w_zudevirare_frame::ue_cerrar_hoja()
{
    rt::Window* sheet = active_sheet();
    // -1 stands for two cases, no active sheet and a sheet that refused to close; 1 means the
    // sheet did close.
    if (!sheet)
        return -1;
    return sheet->close() ? 1 : -1;
}

std::int16_t w_zudevirare_frame::ue_imprimir_pantalla()
{
    rt::Window* sheet = active_sheet();
    // The answer is 1 on every path, so a caller cannot tell a printed sheet from a cancelled
    // dialog or from no sheet.
    if (!sheet)
        return 1;
    QStatusBar* status = main_window()->statusBar();
    status->showMessage(QStringLiteral("Printing active sheet..."));
    if (rt::PrinterSetup::show() == 1) {
        // grab() renders the widget itself rather than copying the screen, so a dialog or window
        // lying over the sheet does not appear in the picture.
        const QPixmap image = sheet->widget()->grab();
        QPainter painter;
        // begin() fails when the printer cannot start a job; then nothing is drawn and the status
        // line is still cleared below.
        if (painter.begin(&rt::PrinterSetup::printer())) {
            painter.drawPixmap(1, 1, image);
            painter.end();
        }
    }
    // A message shown without a time limit stays, so it is cleared after a cancelled dialog too.
    status->showMessage(QString());
    return 1;
}

std::int16_t w_zudevirare_frame::ue_imprimir_hoja()
{
    // The sheet prints itself through its own ue_imprimir, whereas ue_imprimir_pantalla prints a
    // picture of it.
    if (rt::Window* sheet = active_sheet())
        sheet->trigger_event(QStringLiteral("ue_imprimir"));
    return 1;
}

RT_REGISTER_CLASS(w_zudevirare_frame);
