#pragma once

#include <functional>

class QWidget;

namespace rt {

// The windows a modal one covers, which nothing the user does may reach until it is answered.
// Qt keeps the mouse and the keyboard from them; a request from another program (a screen
// reader's action through the accessibility bus: "press", "set focus") reaches a widget
// directly, so while one runs the covered windows' widgets refuse it, as disabled ones do.
// Closing the window under a question would pull it from under the code that asked.
class CoveredWindows {
public:
    // True while a modal window stands above the window of `widget`.
    static bool is_covered(const QWidget* widget);
    // Runs a request from outside the program; the runtime runs every one that comes through
    // D-Bus this way once install() has run.
    static void run_outside_request(const std::function<void()>& request);
    static void install();
};

} // namespace rt
