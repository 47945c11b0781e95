#pragma once

#include <functional>

class QString;
class QWidget;

namespace rt {

// The windows a modal one covers, which nothing the user does may reach until it is answered.
// Qt keeps the mouse and the keyboard from them; a request from another program (a screen
// reader's action through the accessibility bus: "press", "set focus") reaches a widget
// directly, so while one runs the covered windows' widgets refuse it, as disabled ones do.
// Closing the window under a question would pull it from under the code that asked.
// A reader still reads the covered windows as they are: only what acts is refused.
class CoveredWindows {
public:
    // True while a modal window stands above the window of `widget`.
    static bool is_covered(const QWidget* widget);
    // Runs a request from outside the program that acts (presses, focuses, types, selects): the
    // covered windows refuse it while it runs.
    static void run_outside_request(const std::function<void()>& request);
    // Runs a request of the accessibility bridge, a call of its D-Bus method `member` (a
    // property's "Get"/"Set" followed by its name): one that only reads ("GetState", "GetName")
    // runs as it is, so the covered windows read as they are; any other as
    // run_outside_request() runs it.
    static void run_bridge_request(const QString& member, const std::function<void()>& request);
    // Once this has run every request that comes through D-Bus is run one of these ways.
    static void install();
};

} // namespace rt
