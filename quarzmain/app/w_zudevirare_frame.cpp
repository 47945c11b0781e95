#include "app/w_zudevirare_frame.h"

#include "app/globals.h"
#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "core/FunctionRegistry.h"
#include "menu/Menu.h"
#include "menu/MenuBinder.h"
#include "platform/Registry.h"
#include "services/n_zudevirare_sheetmanager.h"
#include "win/MessageBox.h"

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
    return rt::ToolbarAlignment::Top;
}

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

} // namespace

w_zudevirare_frame::w_zudevirare_frame() : rt::Window(rt::WindowType::MdiFrame)
{
    set_class_name(QStringLiteral("w_zudevirare_frame"));
    define_event(QStringLiteral("open"), &w_zudevirare_frame::open);
    define_event(QStringLiteral("closequery"), &w_zudevirare_frame::closequery);
    define_event(QStringLiteral("close"), &w_zudevirare_frame::close_event);
    define_event(QStringLiteral("ue_open"), &w_zudevirare_frame::ue_open);
    define_event(QStringLiteral("ue_terminar"), &w_zudevirare_frame::ue_terminar);
    define_event(QStringLiteral("ue_postopen"), &w_zudevirare_frame::ue_postopen);
}

w_zudevirare_frame::~w_zudevirare_frame() = default;

void w_zudevirare_frame::create_controls() { set_menu_class(QStringLiteral("m_zudevirare_frame")); }

QString w_zudevirare_frame::clave_registro() { return qz::gs_registro_clave + u'\\' + qz::gs_registro_subclave; }

rt::Value w_zudevirare_frame::open(const rt::Args&)
{
    set_title(qz::gs_titulo_programa + u' ' + qz::gs_version);
    set_window_state(rt::WindowState::Maximized);
    qz::gs_inicio_frame = rt::FunctionRegistry::instance().call(QStringLiteral("f_inicio_frame"), {rt::Value(this)}).to_string();
    qz::gw_frame = this;
    inv_menu_por_seleccion_ = rt::ClassRegistry::instance().create(QStringLiteral("n_menu_por_seleccion"));
    if (inv_menu_por_seleccion_)
        inv_menu_por_seleccion_->trigger_event(QStringLiteral("of_asignar_menu"), {rt::Value(static_cast<rt::Object*>(menu()))});
    inv_sheetmanager_ = std::make_unique<n_zudevirare_sheetmanager>();

    const QString key = clave_registro();
    const QString posicion = rt::Registry::get(key, QStringLiteral("Posicion")).value_or(QString());
    const QString text = rt::Registry::get(key, QStringLiteral("Text")).value_or(QString());
    rt::Application& app = rt::Application::instance();
    if (text == u"0")
        app.toolbar_text = false;
    else if (text == u"1")
        app.toolbar_text = true;
    if (rt::MenuBinder* binder = menu_binder()) {
        binder->set_alignment(alignment_from_text(posicion));
        binder->set_text_visible(app.toolbar_text);
    }
    post_event(QStringLiteral("ue_postopen"));
    return {};
}

rt::Value w_zudevirare_frame::closequery(const rt::Args&)
{
    if (ib_salir_sin_confirmar)
        return std::int32_t(0);
    const int answer = rt::message_box(QStringLiteral("Por favor confirme"),
                                       QStringLiteral("¿Está seguro que desea abandonar el programa?"), rt::Icon::Question,
                                       rt::Buttons::YesNo, 2);
    return std::int32_t(answer == 2 ? 1 : 0);
}

rt::Value w_zudevirare_frame::close_event(const rt::Args&)
{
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
    close();
    return {};
}

rt::Value w_zudevirare_frame::ue_postopen(const rt::Args&)
{
    // The connection step; without a database there is nothing to do.
    auto& functions = rt::FunctionRegistry::instance();
    if (functions.call(QStringLiteral("f_conexion_inicial")).int_or(-1) == -1) {
        ib_salir_sin_confirmar = true;
        close();
        return {};
    }
    // The database check brings the schema up to date; its result is not read.
    functions.call(QStringLiteral("f_revisar_base_de_datos"));
    return {};
}

std::int16_t w_zudevirare_frame::of_abrir_ventana(const QString& class_name)
{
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
    if (!sheet)
        return -1;
    return sheet->close() ? 1 : -1;
}

std::int16_t w_zudevirare_frame::ue_imprimir_hoja()
{
    if (rt::Window* sheet = active_sheet())
        sheet->trigger_event(QStringLiteral("ue_imprimir"));
    return 1;
}
