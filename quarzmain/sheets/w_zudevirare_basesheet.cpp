/*
 * Gives sheet windows their shared life cycle: a chain of class names that decides the menu, three
 * DataWindow controls, a numbered title and a place in the frame's list of sheets. Constructors
 * build the chain, create_controls uses it, and open brings the menu up to date before posting
 * ue_registrar_hoja, which counts the sheet, titles it and copies the sheet list into its menu.
 * Closing takes the sheet off that list. An error stored by stop_creation turns open into a log
 * entry and an immediate close.
 */
#include "sheets/w_zudevirare_basesheet.h"

#include "app/globals.h"
#include "app/w_zudevirare_frame.h"
#include "core/Application.h"
#include "core/ClassMenuNames.h"
#include "core/Log.h"
#include "core/Registration.h"
#include "dw/view/DataWindow.h"
#include "menu/Menu.h"
#include "platform/Help.h"
#include "services/f_derechos_en_menu.h"

namespace {

// Null when there is no frame or gw_frame holds another kind of window, so callers test the result
// before using it.
w_zudevirare_frame* frame() { return dynamic_cast<w_zudevirare_frame*>(qz::gw_frame.get()); }

} // namespace

w_zudevirare_basesheet::w_zudevirare_basesheet() : rt::Window(rt::WindowType::MdiSheet)
{
    set_class_name(QStringLiteral("w_zudevirare_basesheet"));
    define_event(QStringLiteral("open"), &w_zudevirare_basesheet::open);
    define_event(QStringLiteral("close"), &w_zudevirare_basesheet::close_event);
    define_event(QStringLiteral("ue_registrar_hoja"), &w_zudevirare_basesheet::ue_registrar_hoja);
    define_event(QStringLiteral("ue_ayuda"), &w_zudevirare_basesheet::ue_ayuda);
    define_event(QStringLiteral("ue_cerrar"), &w_zudevirare_basesheet::ue_cerrar);
}

w_zudevirare_basesheet::~w_zudevirare_basesheet() = default;

QString w_zudevirare_basesheet::menu_name() const { return rt::ClassMenuNames::instance().first_of(class_chain_); }

void w_zudevirare_basesheet::set_class_name(const QString& name)
{
    // Constructors run from ancestor to descendant, so prepending leaves the most derived name in
    // front: once the constructor of w_usuarios has run, the chain starts with "w_usuarios" and
    // ends with "w_zudevirare_basesheet".
    class_chain_.prepend(name);
    rt::Window::set_class_name(name);
}

// Only stores the text; open acts on it later. An empty text therefore stops nothing.
void w_zudevirare_basesheet::stop_creation(const QString& error) { creation_error_ = error; }

void w_zudevirare_basesheet::create_controls()
{
    if (menu_name().compare(QStringLiteral("m_zudevirare_sheet"), Qt::CaseInsensitive) == 0)
        set_menu_class(QStringLiteral("m_zudevirare_sheet"));
    for (auto* dw : {&dw_3_, &dw_2_, &dw_1_}) {
        *dw = std::make_unique<rt::DataWindow>();
        (*dw)->place_on(this);
    }
}

rt::Value w_zudevirare_basesheet::open(const rt::Args&)
{
    if (!creation_error_.isEmpty()) {
        rt::ErrorObject& e = rt::Application::instance().error();
        e.clear();
        e.number = 1;
        e.text = creation_error_;
        e.window_menu = class_name();
        e.object = class_name();
        e.object_event = QStringLiteral("create");
        rt::log_error(class_name() + QStringLiteral(": ") + creation_error_);
        // Closed as it was never opened: none of its own closing runs.
        remove_event(QStringLiteral("closequery"));
        remove_event(QStringLiteral("close"));
        close();
        return {};
    }
    // A new menu starts as its table defines it: the open company's state, name and rights.
    qz_menu_al_dia(menu());
    // Posted: the sheet manager lists the sheet only once its opening has succeeded.
    post_event(QStringLiteral("ue_registrar_hoja"));
    return {};
}

rt::Value w_zudevirare_basesheet::ue_registrar_hoja(const rt::Args&)
{
    w_zudevirare_frame* f = frame();
    if (!f)
        return {};
    const std::int32_t n = f->of_contar_hojas_de_clase(this);
    set_title(tag_ + u':' + QString::number(n));
    f->of_copiar_lista_de_hojas(menu());
    return {};
}

rt::Value w_zudevirare_basesheet::ue_ayuda(const rt::Args&)
{
    rt::Help::show_topic(il_tema_de_ayuda);
    return {};
}

rt::Value w_zudevirare_basesheet::ue_cerrar(const rt::Args&)
{
    close();
    return {};
}

rt::Value w_zudevirare_basesheet::close_event(const rt::Args&)
{
    // With no frame there is no list to leave, and the sheet still closes normally.
    if (w_zudevirare_frame* f = frame())
        f->of_desregistrar_hoja(this);
    return {};
}

RT_REGISTER_CLASS(w_zudevirare_basesheet);
RT_REGISTER_MENU_NAME(w_zudevirare_basesheet, "m_zudevirare_sheet");
