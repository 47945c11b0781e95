#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace rt {
class Menu;
class MenuItem;
}

// Makes a menu follow the user's rights on a company. Every item governed by a rights routine
// (its row names "of_habilitar_derechos", "of_habilitar_configuracion", ...) becomes
// enabled = its company condition AND its rights condition, so rights also come back when the
// user moves to a company where they have more. "admin" and code "9" are unrestricted; codes
// "3" and "4" add the export and emptying items to the basic restriction; "5" adds the
// Configuración catalogues to that; any other code, "" included, is the basic restriction
// only. A user with no code at all for the company gets what "5" gets. Every restricted user
// also loses the items of "of_habilitar_toda_la_base", the work on the whole database (the
// emptying, a company import): those are for "admin" and code "9" only. Answers 1.
std::int16_t f_derechos_en_menu(rt::MenuItem* menu, const QString& empresa, const std::optional<QString>& usuario);

// The rights routines a right code switches off (empty for an unrestricted user).
QStringList qz_rutinas_restringidas(const std::optional<QString>& codigo, const std::optional<QString>& usuario);

// Whether the signed-in user (gs_usuario) keeps the items of a rights routine on the open
// company, so a window reached some other way than its menu item holds to the same rule.
bool qz_rutina_permitida(const QString& rutina);
// The same on another company: work that reaches a company's data holds to the user's rights
// on that company, whichever is open.
bool qz_rutina_permitida(const QString& rutina, const QString& empresa);

// Brings a window's menu to the open company as the frame's own menu stands: the items tagged
// "Empresa=S", the company's name in Reportes > Monitoreo del administrador, and the user's
// rights. Every live menu, sheets' and reports' included, goes through it.
void qz_menu_al_dia(rt::Menu* menu);
