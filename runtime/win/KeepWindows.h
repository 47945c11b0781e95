#pragma once

#include <functional>

namespace rt {

// Work that handles events while it waits (a retrieve waiting for its rows) keeps the windows
// that close meanwhile until it is over: its own window may be among them.
class KeepWindows {
public:
    KeepWindows();
    ~KeepWindows();
    KeepWindows(const KeepWindows&) = delete;
    KeepWindows& operator=(const KeepWindows&) = delete;

    // The deletion of a closed window: posted, and put off while a KeepWindows lives.
    static void post_deletion(std::function<void()> deletion);
};

} // namespace rt
