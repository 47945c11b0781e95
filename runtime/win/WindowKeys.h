#pragma once

#include <QString>

#include <span>
#include <vector>

namespace rt {

// A key a window answers wherever its keyboard is, ahead of the control that has it and of the
// frame's menu: a new document from the period's list as from the lines.
struct WindowKey {
    int code;                    // ShortcutCode: virtual key + 256 Ctrl + 512 Alt + 1024 Shift; 0 none
    const char* event;           // fired on the window; null where a control of the window answers it
    const char* text;            // what it does, as the key guide says it
    const char* keys = nullptr;  // the keys as the guide shows them, where the code cannot say it
};

// The windows' key tables: each window class that has one registers it with the name the user
// knows the window by, and the window and the key guide read the same table.
class WindowKeys {
public:
    struct Table {
        QString window_class;
        QString title;
        std::span<const WindowKey> keys;
    };

    // Registers a table when the library that holds the window loads.
    struct Registration {
        Registration(const char* window_class, const char* title, std::span<const WindowKey> keys);
    };

    static const std::vector<Table>& tables();
    // The key of the class's table that fires an event for this code, or null.
    static const WindowKey* find(const QString& window_class, int code);
};

} // namespace rt
