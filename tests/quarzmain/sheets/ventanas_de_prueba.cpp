/*
 * Builds the windows that the tests of sheets and bars work with. The classes change behaviour by
 * defining events by name in their constructors; the test sheet's handlers run the ancestor's code
 * first and then write into the shared RegistroDeHojas. Sheet classes have to be registered before
 * a frame can open them by name.
 */
#include "ventanas_de_prueba.h"

#include "core/ClassRegistry.h"
#include "menu/Menu.h"

w_marco_de_hojas::w_marco_de_hojas()
{
    ib_salir_sin_confirmar = true;
    // An empty handler takes the place of the start-up routine.
    define_event(QStringLiteral("ue_postopen"), [](const rt::Args&) { return rt::Value(); });
}

RegistroDeHojas& RegistroDeHojas::instancia()
{
    static RegistroDeHojas r;
    return r;
}

w_hoja_de_prueba::w_hoja_de_prueba()
{
    set_class_name(QStringLiteral("w_hoja_de_prueba"));
    set_tag(QStringLiteral("Hoja de prueba"));
    define_event(QStringLiteral("close"), [this](const rt::Args& a) {
        // The ancestor goes first, so the count is taken after this sheet has left the list. -1
        // means the parent is no frame, which 0 could not tell apart from an empty one.
        w_zudevirare_basesheet::close_event(a);
        auto* marco = dynamic_cast<w_zudevirare_frame*>(parent_window());
        RegistroDeHojas::instancia().hojas_al_cerrar << (marco ? marco->of_hojas_abiertas() : -1);
        return rt::Value();
    });
    define_event(QStringLiteral("ue_registrar_hoja"), [this](const rt::Args& a) {
        w_zudevirare_basesheet::ue_registrar_hoja(a);
        ++RegistroDeHojas::instancia().titulos_puestos;
        return rt::Value();
    });
}

void w_hoja_de_prueba::create_controls()
{
    // Goes first: the lines below rely on the menu and its m_new being there.
    w_zudevirare_basesheet::create_controls();
    rt::MenuItem* m_new = menu()->find(QStringLiteral("m_new"));
    m_new->create_item(QStringLiteral("m_hoja1"));
    m_new->create_item(QStringLiteral("m_hoja2"));
}

w_hoja_sin_tag::w_hoja_sin_tag()
{
    set_class_name(QStringLiteral("w_hoja_sin_tag"));
    il_tema_de_ayuda = 77;
}

void registrar_hojas_de_prueba()
{
    auto& classes = rt::ClassRegistry::instance();
    classes.register_class<w_hoja_de_prueba>(QStringLiteral("w_hoja_de_prueba"));
    classes.register_class<w_hoja_sin_tag>(QStringLiteral("w_hoja_sin_tag"));
}

w_receptor::w_receptor(const QStringList& eventos)
{
    set_class_name(QStringLiteral("w_receptor"));
    // Each handler keeps its own copy of the name, as the loop variable is gone when the event
    // runs.
    for (const QString& e : eventos)
        define_event(e, [this, e](const rt::Args&) {
            recibidos << e;
            return rt::Value();
        });
}

w_con_barra::w_con_barra(const QString& clase_de_barra, const QStringList& eventos,
                         std::function<void(rt::UserObject&)> al_construir)
    : w_receptor(eventos), clase_(clase_de_barra), al_construir_(std::move(al_construir))
{
    set_class_name(QStringLiteral("w_con_barra"));
}

w_con_barra::~w_con_barra() = default;

void w_con_barra::create_controls()
{
    barra_ = rt::UserObject::create(clase_);
    // With no bar made, barra() stays null.
    if (!barra_)
        return;
    barra_->place_on(this);
    barra_->move(20, 20);
    // Attached before the constructor event is triggered; later it would miss it.
    if (al_construir_)
        barra_->set_script(QStringLiteral("constructor"), [this](const rt::Args&) {
            al_construir_(*barra_);
            return rt::Value();
        });
    barra_->trigger_event(QStringLiteral("constructor"));
    resize(3000, 400);
}
