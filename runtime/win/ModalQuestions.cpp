#include "win/ModalQuestions.h"

#include <vector>

namespace rt {

namespace {

// Questions live on the interface thread only, and nest.
std::vector<const Window*>& asked()
{
    static std::vector<const Window*> stack;
    return stack;
}

} // namespace

ModalQuestions::Scope::Scope(const Window* window) { asked().push_back(window); }

ModalQuestions::Scope::~Scope() { asked().pop_back(); }

bool ModalQuestions::any() { return !asked().empty(); }

bool ModalQuestions::above(const Window* window) { return !asked().empty() && (!window || asked().back() != window); }

} // namespace rt
