/*
 * Asks for a folder through the installed responder, or else Qt's own dialog, and reduces either
 * answer to a code and a path.
 */
#include "win/FolderDialog.h"

#include "win/Responder.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace rt {

FolderDialog::Result FolderDialog::choose(const QString& title, const QString& initial)
{
    Result result;
    if (Responder* r = Responder::current()) {
        const DialogAnswer a = r->answer_dialog(DialogRequest{DialogRequest::Kind::Folder, title, {}, initial, {}});
        // A result of 1 with an empty text counts as cancelled.
        result.code = a.result == 1 && !a.text.isEmpty() ? 1 : 0;
        // For example, "/a/b/../c/" becomes "/a/c".
        if (result.code == 1)
            result.path = QDir::cleanPath(a.text);
        return result;
    }
    const QString path = QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, initial);
    result.code = path.isEmpty() ? 0 : 1;
    result.path = path;
    return result;
}

} // namespace rt
