#pragma once

namespace rt {

class Window;

// The questions on screen that wait for an answer (message boxes, file dialogs, response
// windows), innermost last. A window under one of them must not close before it is answered:
// the code that asked is still running on it.
class ModalQuestions {
public:
    // One question for as long as it lives; `window` is the response window asking, null for a box.
    class Scope {
    public:
        explicit Scope(const Window* window = nullptr);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    static bool any();
    // True when a question stands above this window: any that is up, but the window itself.
    static bool above(const Window* window);
};

} // namespace rt
