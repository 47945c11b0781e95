#pragma once

#include <QString>

namespace rt {

// The file open and save dialogs. While a responder is installed it answers in their place.
// Filters are written in Qt's form: "Archivos Quarzelo Contador (*.qzp *.qz2)".
class FileDialog {
public:
    struct Result {
        int code = 0;      // 1 chosen, 0 cancelled, -1 failed
        QString path;      // folder and file name
        QString file_name; // the file name alone
    };

    // A dialog starts in `initial` when it names a folder, else in start_folder(); a bare file
    // name is proposed there. Never in the process's working folder.
    static Result open(const QString& title, const QString& filter, const QString& initial = {});
    // `initial` may propose a file name; the dialog asks before it overwrites a file.
    static Result save(const QString& title, const QString& filter, const QString& initial = {});

    // The folder of the last file chosen in this session, or the user's home.
    static QString start_folder();
};

} // namespace rt
