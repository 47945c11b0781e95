/*
 * Holds the one responder in force for the process and gives the default answers, all with result
 * 0.
 */
#include "win/Responder.h"

namespace rt {

namespace {
// Not owned: install() deletes nothing.
Responder* g_responder = nullptr;
}

Responder* Responder::current() { return g_responder; }
void Responder::install(Responder* responder) { g_responder = responder; }

FileDialogAnswer Responder::answer_file_dialog(const FileDialogRequest&) { return {}; }

int Responder::answer_printer_setup() { return 0; }

DialogAnswer Responder::answer_dialog(const DialogRequest&) { return {}; }

} // namespace rt
