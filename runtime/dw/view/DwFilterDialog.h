#pragma once

#include "win/Responder.h"

namespace rt {

// The DataWindow's filter dialog: an expression over the columns, which it lists for the
// user to pick from. Answers the expression as typed; the DataWindow checks it.
class DwFilterDialog {
public:
    static DialogAnswer ask(const QStringList& columns, const QString& expression);
};

} // namespace rt
