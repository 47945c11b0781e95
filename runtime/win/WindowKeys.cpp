/*
 * Collects key tables by window class; each Registration appends one, and find() searches them in
 * that order.
 */
#include "win/WindowKeys.h"

namespace rt {

namespace {

std::vector<WindowKeys::Table>& registered()
{
    // Built on first use, so a Registration constructed during static initialisation finds it
    // ready.
    static std::vector<WindowKeys::Table> tables;
    return tables;
}

} // namespace

WindowKeys::Registration::Registration(const char* window_class, const char* title, std::span<const WindowKey> keys)
{
    registered().push_back({QString::fromLatin1(window_class), QString::fromUtf8(title), keys});
}

const std::vector<WindowKeys::Table>& WindowKeys::tables() { return registered(); }

const WindowKey* WindowKeys::find(const QString& window_class, int code)
{
    if (code == 0)
        return nullptr;
    for (const Table& t : registered()) {
        if (t.window_class.compare(window_class, Qt::CaseInsensitive) != 0)
            continue;
        // Entries without an event are passed over, and later tables of the same class are still
        // searched.
        for (const WindowKey& k : t.keys)
            if (k.code == code && k.event)
                return &k;
    }
    return nullptr;
}

} // namespace rt
