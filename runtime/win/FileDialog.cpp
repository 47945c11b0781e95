#include "win/FileDialog.h"

#include "win/KeptFocus.h"
#include "win/ModalQuestions.h"
#include "win/Responder.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>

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

// The toolkit names the kinds of files in the desktop's language, and its Spanish texts lack
// some (a folder shows as "Folder"): the dialog names them itself.
class TiposEnEspanol : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return info.isRoot() ? QStringLiteral("Unidad") : QStringLiteral("Carpeta");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("Archivo") : QStringLiteral("Archivo ") + suffix.toUpper();
    }
};

// The date of a file as the program writes dates (dd/mm/yyyy), not in the desktop's language.
class FechasEnEspanol : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == 3)
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return files->lastModified(mapToSource(index)).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        return QIdentityProxyModel::data(index, role);
    }
};

QString run_dialog(FileDialogRequest::Kind kind, const QString& title, const QString& initial, const QString& filter)
{
    TiposEnEspanol types; // outlives the dialog that asks it
    QFileDialog dialog(QApplication::activeWindow(), title);
    const bool save = kind == FileDialogRequest::Kind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Both before the folder is read: the kinds are named as the files are listed.
    dialog.setIconProvider(&types);
    dialog.setProxyModel(new FechasEnEspanol(&dialog));
    if (!filter.isEmpty())
        dialog.setNameFilters(filter.split(QStringLiteral(";;")));
    const QFileInfo start(initial);
    if (start.isDir()) {
        dialog.setDirectory(initial);
    } else {
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

FileDialog::Result ask(FileDialogRequest::Kind kind, const QString& title, const QString& filter, const QString& asked)
{
    const QString initial = start_path(asked);
    FileDialogAnswer answer;
    const KeptFocus kept;
    const ModalQuestions::Scope question;
    if (Responder* r = Responder::current()) {
        answer = r->answer_file_dialog(FileDialogRequest{kind, title, filter, initial});
    } else {
        answer.path = run_dialog(kind, title, initial, filter);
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
