#include "win/Responder.h"

namespace rt {

namespace {
Responder* g_responder = nullptr;
}

Responder* Responder::current() { return g_responder; }
void Responder::install(Responder* responder) { g_responder = responder; }

} // namespace rt
