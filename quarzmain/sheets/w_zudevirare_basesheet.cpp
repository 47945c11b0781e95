#include "sheets/w_zudevirare_basesheet.h"

#include "app/globals.h"
#include "app/w_zudevirare_frame.h"
#include "core/FunctionRegistry.h"
#include "core/Registration.h"
#include "dw/view/DataWindow.h"
#include "menu/Menu.h"
#include "menu/MenuState.h"
#include "platform/Help.h"

namespace {

w_zudevirare_frame* frame() { return dynamic_cast<w_zudevirare_frame*>(qz::gw_frame.get()); }

} // namespace

w_zudevirare_basesheet::w_zudevirare_basesheet() : w_zudevirare_basesheet(QStringLiteral("m_zudevirare_sheet")) {}

w_zudevirare_basesheet::w_zudevirare_basesheet(const QString& menu_name)
    : rt::Window(rt::WindowType::MdiSheet), menu_name_(menu_name)
{
    set_class_name(QStringLiteral("w_zudevirare_basesheet"));
    define_event(QStringLiteral("open"), &w_zudevirare_basesheet::open);
    define_event(QStringLiteral("close"), &w_zudevirare_basesheet::close_event);
    define_event(QStringLiteral("ue_registrar_hoja"), &w_zudevirare_basesheet::ue_registrar_hoja);
    define_event(QStringLiteral("ue_ayuda"), &w_zudevirare_basesheet::ue_ayuda);
    define_event(QStringLiteral("ue_cerrar"), &w_zudevirare_basesheet::ue_cerrar);
}

w_zudevirare_basesheet::~w_zudevirare_basesheet() = default;

void w_zudevirare_basesheet::create_controls()
{
    if (!menu_name_.isEmpty())
        set_menu_class(menu_name_);
    for (auto* dw : {&dw_3_, &dw_2_, &dw_1_}) {
        *dw = std::make_unique<rt::DataWindow>();
        (*dw)->place_on(this);
    }
}

rt::Value w_zudevirare_basesheet::open(const rt::Args&)
{
    // A new menu starts as its table defines it: bring it to the open company's state first.
    if (rt::Menu* m = menu())
        rt::MenuState::apply_company_state(*m, !qz::gs_empresa.isEmpty());
    rt::FunctionRegistry::instance().call(QStringLiteral("f_derechos_en_menu"),
                                          {rt::Value(static_cast<rt::Object*>(menu())), rt::Value(qz::gs_empresa),
                                           rt::Value(qz::gs_usuario)});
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
    if (w_zudevirare_frame* f = frame())
        f->of_desregistrar_hoja(this);
    return {};
}

RT_REGISTER_CLASS(w_zudevirare_basesheet);
