#pragma once

#include "win/Responder.h"

namespace rt {

// The prompt for retrieval arguments a retrieve did not get: one field per argument, named
// with its type ("empresa (string)"), filled with what it had last. Answers the texts typed;
// the DataWindow converts them.
class DwArgumentPrompt {
public:
    static DialogAnswer ask(const QStringList& arguments, const QStringList& values);
};

} // namespace rt
