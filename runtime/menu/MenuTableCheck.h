#pragma once

#include "menu/MenuTable.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace rt {

class MenuItem;

// What a look over a menu definition finds; the tests of every menu run it so the tables
// stay sound as they grow.
class MenuTableCheck {
public:
    static MenuTableCheck run(const MenuDefinition& definition);

    // One line per item below `root`, in menu order, indented two blanks per level: the
    // shape of a menu to compare with the list of its items.
    static QString outline(const MenuItem& root);

    // Names listed twice, containers that do not precede their items, shortcut codes out
    // of range, overrides of items that do not exist.
    QStringList problems;
    // Toolbar orders that two buttons of one bar (or of one palette) share, ascending.
    QList<int> shared_orders;
};

} // namespace rt
