/*
 * Checks a menu definition by building a temporary menu from it: run keeps the problems that build
 * reports, then compares toolbar orders among the resulting buttons.
 */
#include "menu/MenuTableCheck.h"

#include "menu/Menu.h"

#include <QMap>

namespace rt {

namespace {

// Orders of 0 or less are passed over. Orders 0, 0, 5, 5, 7 add just 5, and an order already
// listed for another group is not added again.
void add_shared(const QList<MenuItem*>& buttons, QList<int>& shared)
{
    QMap<int, int> count;
    for (const MenuItem* item : buttons)
        if (item->toolbar_order() > 0)
            ++count[item->toolbar_order()];
    for (auto it = count.constBegin(); it != count.constEnd(); ++it)
        if (it.value() > 1 && !shared.contains(it.key()))
            shared.append(it.key());
}

void outline_into(const MenuItem& item, int depth, QString& out)
{
    for (const MenuItem* child : item.items()) {
        out += QString(depth * 2, u' ') + child->name() + u'\n';
        outline_into(*child, depth + 1, out);
    }
}

} // namespace

MenuTableCheck MenuTableCheck::run(const MenuDefinition& definition)
{
    MenuTableCheck check;
    Menu menu(QStringLiteral("revision"));
    check.problems = menu.build(definition);
    QList<MenuItem*> bar;
    // Each palette is counted alone and the bar after the loop, so order 10 in both a palette and
    // the bar is no clash.
    for (const Menu::ToolbarButton& button : menu.toolbar_buttons()) {
        bar.append(button.item);
        add_shared(button.palette, check.shared_orders);
    }
    add_shared(bar, check.shared_orders);
    std::sort(check.shared_orders.begin(), check.shared_orders.end());
    return check;
}

QString MenuTableCheck::outline(const MenuItem& root)
{
    QString out;
    outline_into(root, 0, out);
    return out;
}

} // namespace rt
