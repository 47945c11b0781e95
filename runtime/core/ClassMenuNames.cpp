/*
 * Stores menu names under lowercased class names, in a static made on first use so that
 * registrations during static initialisation find it ready.
 */
#include "core/ClassMenuNames.h"

namespace rt {

ClassMenuNames& ClassMenuNames::instance()
{
    static ClassMenuNames names;
    return names;
}

bool ClassMenuNames::set(const QString& class_name, const QString& menu_name)
{
    names_.insert(class_name.toLower(), menu_name);
    return true;
}

std::optional<QString> ClassMenuNames::find(const QString& class_name) const
{
    const auto it = names_.constFind(class_name.toLower());
    if (it == names_.constEnd())
        return std::nullopt;
    return it.value();
}

QString ClassMenuNames::first_of(const QStringList& chain) const
{
    // A stored empty name also ends the search, so a class can hide its ancestor's menu.
    for (const QString& name : chain)
        if (const std::optional<QString> menu = find(name))
            return *menu;
    return {};
}

} // namespace rt
