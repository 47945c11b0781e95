/*
 * Assembles the frame menu from the tables of its twelve top-level menus and exposes its routines
 * as named events. definition() gathers the tables once, and the protected constructor builds the
 * items from whichever definition it is given, which is how the sheet and report menus pass in
 * their overrides. The rights routines all end in habilitar(), which hands the routine's own name
 * to rt::MenuState to be matched against the rows. The remaining routines deal with the company:
 * its enabled state and its title.
 */
#include "menus/m_zudevirare_frame.h"

#include "core/Registration.h"
#include "menu/MenuState.h"
#include "menus/menu_archivo.h"
#include "menus/menu_ayuda.h"
#include "menus/menu_configuracion.h"
#include "menus/menu_cierres.h"
#include "menus/menu_consultas.h"
#include "menus/menu_datos.h"
#include "menus/menu_graficas.h"
#include "menus/menu_reportes.h"
#include "menus/menu_operacion.h"
#include "menus/menu_procesos.h"
#include "menus/menu_tableros.h"
#include "menus/menu_ventana.h"

const rt::MenuDefinition& m_zudevirare_frame::definition()
{
    // The definition keeps the addresses of the tables, so each table function must return an
    // object that lives as long, as menu_archivo() does with its static.
    static const rt::MenuDefinition d{QString(),
                                      {&menu_archivo(), &menu_configuracion(), &menu_operacion(), &menu_consultas(),
                                       &menu_cierres(), &menu_procesos(), &menu_tableros(), &menu_graficas(),
                                       &menu_reportes(), &menu_datos(), &menu_ventana(), &menu_ayuda()},
                                      {}};
    return d;
}

m_zudevirare_frame::m_zudevirare_frame() : m_zudevirare_frame(QStringLiteral("m_zudevirare_frame"), definition()) {}

m_zudevirare_frame::m_zudevirare_frame(const QString& class_name, const rt::MenuDefinition& d) : rt::Menu(class_name)
{
    // Uses the definition passed in, not definition(), so a derived menu gets its own overrides
    // from the first build.
    build(d);
    // An argument that does not convert to a boolean counts as false, so such a call switches the
    // right off.
    const auto flag = [](const rt::Args& a) { return a.value(0).to_bool().value_or(false); };
    define_event(QStringLiteral("of_nada"), [this](const rt::Args&) { return rt::Value(of_nada()); });
    // An object that is not a menu item becomes null in the cast, and the routine then changes
    // nothing and still answers 1.
    define_event(QStringLiteral("of_habilitar_por_empresa"), [this](const rt::Args& a) {
        return rt::Value(of_habilitar_por_empresa(dynamic_cast<rt::MenuItem*>(a.value(0).to_object()), a.value(1).to_bool().value_or(false)));
    });
    define_event(QStringLiteral("of_titulo_empresa_actual"),
                 [this](const rt::Args& a) { return rt::Value(of_titulo_empresa_actual(a.value(0).to_string())); });
    // Pairs each event name with its method. Routines without a result are kept apart from those
    // below because their events must answer a null Value.
    const std::pair<const char*, void (m_zudevirare_frame::*)(bool)> sin_resultado[] = {
        {"of_habilitar_usuarios", &m_zudevirare_frame::of_habilitar_usuarios},
        {"of_habilitar_empresas", &m_zudevirare_frame::of_habilitar_empresas},
        {"of_habilitar_eliminar_empresa", &m_zudevirare_frame::of_habilitar_eliminar_empresa},
        {"of_habilitar_cambiar_detalles", &m_zudevirare_frame::of_habilitar_cambiar_detalles},
        {"of_habilitar_derechos", &m_zudevirare_frame::of_habilitar_derechos},
        {"of_habilitar_formularios", &m_zudevirare_frame::of_habilitar_formularios},
        {"of_habilitar_exportar_y_vaciar", &m_zudevirare_frame::of_habilitar_exportar_y_vaciar},
        {"of_habilitar_toda_la_base", &m_zudevirare_frame::of_habilitar_toda_la_base},
    };
    // The closure copies the member pointer and the flag reader, so it does not depend on these
    // local arrays after the constructor ends.
    for (const auto& [nombre, rutina] : sin_resultado)
        define_event(QString::fromLatin1(nombre), [this, rutina, flag](const rt::Args& a) {
            (this->*rutina)(flag(a));
            return rt::Value();
        });
    // These events pass the routine's own result, 1, back to the caller.
    const std::pair<const char*, std::int16_t (m_zudevirare_frame::*)(bool)> con_resultado[] = {
        {"of_habilitar_sql", &m_zudevirare_frame::of_habilitar_sql},
        {"of_habilitar_administracion", &m_zudevirare_frame::of_habilitar_administracion},
        {"of_habilitar_configuracion", &m_zudevirare_frame::of_habilitar_configuracion},
    };
    for (const auto& [nombre, rutina] : con_resultado)
        define_event(QString::fromLatin1(nombre),
                     [this, rutina, flag](const rt::Args& a) { return rt::Value((this->*rutina)(flag(a))); });
}

// The routine name is the key that rows list under rights. Changing a string here or in a table
// without the other leaves those items unswitched.
void m_zudevirare_frame::habilitar(const QString& routine, bool flag) { rt::MenuState::apply_rights(*this, routine, flag); }

std::int16_t m_zudevirare_frame::of_nada() { return 1; }

std::int16_t m_zudevirare_frame::of_habilitar_por_empresa(rt::MenuItem* item, bool flag)
{
    if (item)
        rt::MenuState::apply_company_state(*item, flag);
    return 1;
}

void m_zudevirare_frame::of_habilitar_usuarios(bool flag) { habilitar(QStringLiteral("of_habilitar_usuarios"), flag); }

void m_zudevirare_frame::of_habilitar_empresas(bool flag) { habilitar(QStringLiteral("of_habilitar_empresas"), flag); }

// In the Archivo menu this is the right named by m_eliminarunatotalmenteunaempresa.
void m_zudevirare_frame::of_habilitar_eliminar_empresa(bool flag)
{
    habilitar(QStringLiteral("of_habilitar_eliminar_empresa"), flag);
}

std::int16_t m_zudevirare_frame::of_habilitar_sql(bool flag)
{
    habilitar(QStringLiteral("of_habilitar_sql"), flag);
    return 1;
}

// The Archivo rows for the external backup submenu and for both commands inside it name this right
// themselves.
std::int16_t m_zudevirare_frame::of_habilitar_administracion(bool flag)
{
    habilitar(QStringLiteral("of_habilitar_administracion"), flag);
    return 1;
}

void m_zudevirare_frame::of_habilitar_cambiar_detalles(bool flag)
{
    habilitar(QStringLiteral("of_habilitar_cambiar_detalles"), flag);
}

void m_zudevirare_frame::of_habilitar_derechos(bool flag) { habilitar(QStringLiteral("of_habilitar_derechos"), flag); }

void m_zudevirare_frame::of_habilitar_formularios(bool flag) { habilitar(QStringLiteral("of_habilitar_formularios"), flag); }

// Both the company export and the emptying of the database name this right; the second also names
// of_habilitar_toda_la_base, so two routines bear on it.
void m_zudevirare_frame::of_habilitar_exportar_y_vaciar(bool flag)
{
    habilitar(QStringLiteral("of_habilitar_exportar_y_vaciar"), flag);
}

void m_zudevirare_frame::of_habilitar_toda_la_base(bool flag) { habilitar(QStringLiteral("of_habilitar_toda_la_base"), flag); }

std::int16_t m_zudevirare_frame::of_habilitar_configuracion(bool flag)
{
    habilitar(QStringLiteral("of_habilitar_configuracion"), flag);
    return 1;
}

// Walks down one level at a time, and a missing item at any level leaves the menu as it was. For a
// company called Norte the text becomes Listados y estadísticas de 'Norte'. The answer is 1 in
// either case.
std::int16_t m_zudevirare_frame::of_titulo_empresa_actual(const QString& name)
{
    rt::MenuItem* reportes = item(QStringLiteral("m_resultados"));
    rt::MenuItem* monitoreo = reportes ? reportes->item(QStringLiteral("m_monitoreodeladministrador")) : nullptr;
    if (rt::MenuItem* actual = monitoreo ? monitoreo->item(QStringLiteral("m_empresaactual")) : nullptr)
        actual->set_text(QStringLiteral("Listados y estadísticas de '") + name + u'\'');
    return 1;
}

RT_REGISTER_CLASS(m_zudevirare_frame);
