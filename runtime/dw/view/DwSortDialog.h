#pragma once

#include "win/Responder.h"

namespace rt {

// The DataWindow's sort dialog: the columns, each in the sort or not, ascending or
// descending, in the order they count. Answers the criteria as text ("nombre D, id A").
class DwSortDialog {
public:
    static DialogAnswer ask(const QStringList& columns, const QString& criteria);
};

} // namespace rt
