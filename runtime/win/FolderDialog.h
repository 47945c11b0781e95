#pragma once

#include <QString>

namespace rt {

// The folder dialog, beside the file dialogs. While a responder is installed it answers in
// its place.
class FolderDialog {
public:
    struct Result {
        int code = 0; // 1 chosen, 0 cancelled
        QString path;
    };

    static Result choose(const QString& title, const QString& initial = {});
};

} // namespace rt
