#include "win/FileDialog.h"

#include "win/Responder.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace rt {

namespace {

FileDialog::Result ask(FileDialogRequest::Kind kind, const QString& title, const QString& filter, const QString& initial)
{
    FileDialogAnswer answer;
    if (Responder* r = Responder::current()) {
        answer = r->answer_file_dialog(FileDialogRequest{kind, title, filter, initial});
    } else {
        QWidget* parent = QApplication::activeWindow();
        answer.path = kind == FileDialogRequest::Kind::Open ? QFileDialog::getOpenFileName(parent, title, initial, filter)
                                                            : QFileDialog::getSaveFileName(parent, title, initial, filter);
        answer.result = answer.path.isEmpty() ? 0 : 1;
    }
    FileDialog::Result result;
    result.code = answer.result;
    if (answer.result == 1) {
        result.path = answer.path;
        result.file_name = QFileInfo(answer.path).fileName();
    }
    return result;
}

} // namespace

FileDialog::Result FileDialog::open(const QString& title, const QString& filter, const QString& initial)
{
    return ask(FileDialogRequest::Kind::Open, title, filter, initial);
}

FileDialog::Result FileDialog::save(const QString& title, const QString& filter, const QString& initial)
{
    return ask(FileDialogRequest::Kind::Save, title, filter, initial);
}

} // namespace rt
