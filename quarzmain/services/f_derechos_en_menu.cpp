/*
 * Turns a user's right code on a company into a list of denied routine names, then applies that
 * list to a whole menu or to a question about one routine. The code comes from
 * "f_derecho_del_usuario" through the function registry, and a null answer stays distinct from an
 * empty one. Bringing a menu up to date sets its company state first and its rights after.
 */
#include "services/f_derechos_en_menu.h"

#include "app/globals.h"
#include "core/FunctionRegistry.h"
#include "core/Registration.h"
#include "menu/Menu.h"
#include "menu/MenuItem.h"
#include "menu/MenuState.h"
#include "menu/MenuTag.h"

QStringList qz_rutinas_restringidas(const std::optional<QString>& codigo, const std::optional<QString>& usuario)
{
    // The name is tested before the code, so "admin" in any letter case is unrestricted even with
    // no code. An empty list means nothing is denied.
    if (usuario && usuario->compare(QStringLiteral("admin"), Qt::CaseInsensitive) == 0)
        return {};
    if (codigo && *codigo == u"9")
        return {};
    // These six are denied to every restricted user, and the code adds to them: "1" ends with 7
    // names, "4" with 8, "5" or no code with 9.
    QStringList routines = {QStringLiteral("of_habilitar_derechos"),       QStringLiteral("of_habilitar_usuarios"),
                            QStringLiteral("of_habilitar_eliminar_empresa"), QStringLiteral("of_habilitar_sql"),
                            QStringLiteral("of_habilitar_administracion"),   QStringLiteral("of_habilitar_cambiar_detalles")};
    // Codes are compared whole: " 3" or "03" is just another code.
    const bool sin_codigo = !codigo;
    if (sin_codigo || *codigo == u"3" || *codigo == u"4" || *codigo == u"5")
        routines.append(QStringLiteral("of_habilitar_exportar_y_vaciar"));
    // A user with no code for the company gets the least, as code "5" does.
    if (sin_codigo || *codigo == u"5")
        routines.append(QStringLiteral("of_habilitar_configuracion"));
    // What works on every company of the database at once (the emptying, an import) is only
    // for the unrestricted.
    routines.append(QStringLiteral("of_habilitar_toda_la_base"));
    return routines;
}

bool qz_rutina_permitida(const QString& rutina) { return qz_rutina_permitida(rutina, qz::gs_empresa); }

bool qz_rutina_permitida(const QString& rutina, const QString& empresa)
{
    // An empty user name is passed on as null, not as a user called "".
    const std::optional<QString> usuario = qz::gs_usuario.isEmpty() ? std::nullopt : std::optional<QString>(qz::gs_usuario);
    const rt::Value codigo = rt::FunctionRegistry::instance().call(
        QStringLiteral("f_derecho_del_usuario"), {empresa, usuario ? rt::Value(*usuario) : rt::Value()});
    return !qz_rutinas_restringidas(codigo.is_null() ? std::nullopt : std::optional<QString>(codigo.to_string()), usuario)
                .contains(rutina, Qt::CaseInsensitive);
}

std::int16_t f_derechos_en_menu(rt::MenuItem* menu, const QString& empresa, const std::optional<QString>& usuario)
{
    if (!menu)
        return 1;
    const rt::Value code =
        rt::FunctionRegistry::instance().call(QStringLiteral("f_derecho_del_usuario"), {empresa, usuario ? rt::Value(*usuario) : rt::Value()});
    const QStringList denied =
        qz_rutinas_restringidas(code.is_null() ? std::nullopt : std::optional<QString>(code.to_string()), usuario);
    // This looks at the company open in the program, while the empresa argument decides only the
    // rights.
    const bool company_open = !qz::gs_empresa.isEmpty();
    menu->for_each_descendant([&](rt::MenuItem& item) {
        // An item without routines keeps the enabled state it had.
        if (item.rights().isEmpty())
            return;
        bool allowed = true;
        // An item may name several routines, and one denied among them is enough to disable it.
        for (const QString& r : item.rights())
            allowed = allowed && !denied.contains(r, Qt::CaseInsensitive);
        bool company = true;
        if (rt::MenuTag::holds(item.tag(), QStringLiteral("EMPRESA=S")))
            company = company_open;
        // Tested second, so this condition would win on an item that held both tags.
        if (rt::MenuTag::holds(item.tag(), QStringLiteral("EMPRESA=N")))
            company = !company_open;
        item.set_enabled(company && allowed);
    });
    return 1;
}

void qz_menu_al_dia(rt::Menu* menu)
{
    if (!menu)
        return;
    const bool hay_empresa = !qz::gs_empresa.isEmpty();
    // Must come before the rights: they set the enabled state of governed items again, and the
    // last write stands.
    rt::MenuState::apply_company_state(*menu, hay_empresa);
    if (hay_empresa)
        menu->trigger_event(QStringLiteral("of_titulo_empresa_actual"),
                            {qz::gs_nombre_empresa.isNull() ? QStringLiteral("(Sin empresa)") : qz::gs_nombre_empresa});
    rt::FunctionRegistry::instance().call(QStringLiteral("f_derechos_en_menu"),
                                          {rt::Value(static_cast<rt::Object*>(menu)), rt::Value(qz::gs_empresa),
                                           rt::Value(qz::gs_usuario)});
}

RT_REGISTER_FUNCTION(f_derechos_en_menu);
