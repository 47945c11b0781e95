/*
 * Walks a menu tree to switch enabled flags, by company keys in the tags or by the names of rights
 * routines. Both walks go through set_enabled, so an item already in the wanted state sends no
 * notice.
 */
#include "menu/MenuState.h"

#include "menu/MenuItem.h"
#include "menu/MenuTag.h"

namespace rt {

void MenuState::apply_company_state(MenuItem& start, bool company_open)
{
    for (MenuItem* item : start.items()) {
        if (MenuTag::holds(item->tag(), QStringLiteral("EMPRESA=S")))
            item->set_enabled(company_open);
        if (MenuTag::holds(item->tag(), QStringLiteral("EMPRESA=N")))
            item->set_enabled(!company_open);
        apply_company_state(*item, company_open);
    }
}

int MenuState::apply_rights(MenuItem& root, const QString& routine, bool enabled)
{
    int count = 0;
    root.for_each_descendant([&](MenuItem& item) {
        if (item.rights().contains(routine, Qt::CaseInsensitive)) {
            item.set_enabled(enabled);
            // Counts matching items, including those that already had this state.
            ++count;
        }
    });
    return count;
}

} // namespace rt
