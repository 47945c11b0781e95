#pragma once

#include "menu/MenuItem.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace rt {

// The menus are data: one row per item, one table per top-level menu. Rows keep menu order;
// each names its container, which is an earlier row of the same table (empty: the menu's
// root). Everything an item needs is in its row, so a menu is never written as calls.
struct MenuRow {
    QString name{};              // "m_salir", unique within the menu
    QString parent{};            // the container's name; empty for a top-level item
    QString text{};              // "&" mnemonic, "\t" key hint, "-" separator
    QString tag{};               // keys joined by ";" ("Empresa=S;SMPREFIJO=Archivo")
    int shortcut = 0;          // virtual key + 256 Ctrl + 512 Alt + 1024 Shift
    QString help{};              // status-bar help
    QString picture{};           // toolbar picture: a file name or a stock name ending in "!"
    QString pressed_picture{};
    QString toolbar_text{};      // "label" or "label,tool-tip"
    int toolbar_order = 0;
    int toolbar_space = 0;
    bool toolbar_visible = true;
    bool visible = true;
    bool enabled = true;
    bool cascading = false;    // one drop-down toolbar button for the items below it
    int palette_columns = 1;
    bool about = false;        // the program's About item
    QStringList rights{};        // the rights routines that switch this item
    MenuAction clicked{};        // what choosing it does; empty does nothing
};

using MenuTable = std::vector<MenuRow>;

// A menu class that differs from the one it derives from in a few items says only how.
struct MenuOverride {
    QString name{};              // the item; empty for the root
    std::optional<QString> text{};
    std::optional<bool> enabled{};
    std::optional<bool> visible{};
};

// A menu class as data: its root caption, its tables in menu order, then its overrides in
// order. A derived class copies its ancestor's definition and appends overrides.
struct MenuDefinition {
    QString root_text{};
    std::vector<const MenuTable*> tables{};
    std::vector<MenuOverride> overrides{};
};

} // namespace rt
