/*
 * Reads a tag either as loose text or as separate keys.
 */
#include "menu/MenuTag.h"

#include <QStringList>

namespace rt {

// Only the tag is upper-cased, so upper_text must come in capitals.
bool MenuTag::holds(const QString& tag, const QString& upper_text)
{
    return !tag.isEmpty() && tag.toUpper().contains(upper_text);
}

QString MenuTag::value(const QString& tag, const QString& key)
{
    for (const QString& raw : tag.split(u';', Qt::SkipEmptyParts)) {
        const QString part = raw.trimmed();
        const int eq = part.indexOf(u'=');
        // The first matching part wins. "=x" has no key and is skipped; "A=b=c" gives "b=c" for A.
        if (eq > 0 && part.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1).trimmed();
    }
    return {};
}

} // namespace rt
