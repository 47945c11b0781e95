/*
 * Counts the living KeepWindows objects and holds back window deletions until the last one ends.
 */
#include "win/KeepWindows.h"

#include "core/Application.h"

#include <utility>
#include <vector>

namespace rt {

namespace {

// Windows live on the interface thread only.
int kept = 0;
std::vector<std::function<void()>>& put_off()
{
    static std::vector<std::function<void()>> deletions;
    return deletions;
}

} // namespace

KeepWindows::KeepWindows() { ++kept; }

KeepWindows::~KeepWindows()
{
    if (--kept > 0)
        return;
    // The list is emptied before anything is posted, and the deletions run later from the event
    // loop, not inside this destructor.
    for (auto& deletion : std::exchange(put_off(), {}))
        Application::post(std::move(deletion));
}

void KeepWindows::post_deletion(std::function<void()> deletion)
{
    // The count is read when the posted call runs, not when it is posted.
    Application::post([deletion = std::move(deletion)]() mutable {
        if (kept > 0)
            put_off().push_back(std::move(deletion));
        else
            deletion();
    });
}

} // namespace rt
