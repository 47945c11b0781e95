/*
 * Keeps a menu and the one window that lists it, both through weak references, so either may
 * vanish first. A menu has to be assigned before the window can be shown; assigning another while
 * the window is open refreshes its list.
 */
#include "menus/n_menu_por_seleccion.h"

#include "core/Registration.h"
#include "menu/Menu.h"
#include "menus/w_menu_por_seleccion.h"

n_menu_por_seleccion::n_menu_por_seleccion()
{
    set_class_name(QStringLiteral("n_menu_por_seleccion"));
    define_event(QStringLiteral("of_asignar_menu"), [this](const rt::Args& a) {
        // An argument that is not a menu item casts to null, which of_asignar_menu answers with
        // -1, leaving the earlier menu in place.
        return rt::Value(of_asignar_menu(dynamic_cast<rt::MenuItem*>(a.value(0).to_object())));
    });
    define_event(QStringLiteral("of_mostrar_menu"), [this](const rt::Args&) { return rt::Value(of_mostrar_menu()); });
}

n_menu_por_seleccion::~n_menu_por_seleccion()
{
    // The window lists this service's menu; it goes with the service.
    if (w_menu_por_seleccion* w = ventana_.get())
        w->close();
}

std::int16_t n_menu_por_seleccion::of_asignar_menu(rt::MenuItem* menu)
{
    if (!menu)
        return -1;
    menu_ = menu;
    if (w_menu_por_seleccion* w = ventana_.get())
        w->of_asignar_menu(menu);
    return 1;
}

std::int16_t n_menu_por_seleccion::of_mostrar_menu()
{
    rt::MenuItem* menu = menu_.get();
    if (!menu)
        return -1;
    if (w_menu_por_seleccion* w = ventana_.get()) {
        w->of_asignar_menu(menu);
        w->set_visible(true);
        w->bring_to_top();
        // Typing starts a new search, as in a window just opened.
        if (QLineEdit* buscar = w->sle_buscar()) {
            buscar->setFocus(Qt::ActiveWindowFocusReason);
            buscar->selectAll();
        }
        return 1;
    }
    rt::Menu* raiz = menu->menu();
    auto ventana = std::make_unique<w_menu_por_seleccion>(menu);
    // open_instance takes over the window; only a weak reference stays here, so once the window is
    // gone the next call builds a new one.
    ventana_ = static_cast<w_menu_por_seleccion*>(rt::Window::open_instance(std::move(ventana), raiz ? raiz->parent_window() : nullptr));
    return ventana_ ? 1 : -1;
}

RT_REGISTER_CLASS(n_menu_por_seleccion);
