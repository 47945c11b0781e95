#include "win/FileDialog.h"

#include "win/ModalQuestions.h"
#include "win/Responder.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace rt {

namespace {

QString& last_folder()
{
    static QString folder;
    return folder;
}

// A relative path would be read against the working folder, which the user never chose.
QString start_path(const QString& initial)
{
    if (initial.isEmpty())
        return FileDialog::start_folder();
    if (QDir::isAbsolutePath(initial))
        return initial;
    return QDir(FileDialog::start_folder()).filePath(initial);
}

FileDialog::Result ask(FileDialogRequest::Kind kind, const QString& title, const QString& filter, const QString& asked)
{
    const QString initial = start_path(asked);
    FileDialogAnswer answer;
    const ModalQuestions::Scope question;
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
        last_folder() = QFileInfo(answer.path).absolutePath();
    }
    return result;
}

} // namespace

QString FileDialog::start_folder()
{
    const QString& folder = last_folder();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

FileDialog::Result FileDialog::open(const QString& title, const QString& filter, const QString& initial)
{
    return ask(FileDialogRequest::Kind::Open, title, filter, initial);
}

FileDialog::Result FileDialog::save(const QString& title, const QString& filter, const QString& initial)
{
    return ask(FileDialogRequest::Kind::Save, title, filter, initial);
}

} // namespace rt
