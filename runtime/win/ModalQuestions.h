#pragma once

#include "win/KeepWindows.h"

namespace rt {

class Window;

// The questions on screen that wait for an answer (message boxes, file dialogs, response
// windows), innermost last. A window under one of them must not close before it is answered:
// the code that asked is still running on it.
class ModalQuestions {
public:
    // One question for as long as it lives; `window` is the response window asking, null for a box.
    // A window closed meanwhile (from outside the program, or by a timer) is deleted only once
    // the question is answered: the code that asked may be its own.
    class Scope {
    public:
        explicit Scope(const Window* window = nullptr);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        KeepWindows keep_;
    };

    static bool any();
    // True when a question stands above this window: any that is up, but the window itself.
    static bool above(const Window* window);
};

} // namespace rt
