#pragma once

#include "core/Value.h"
#include "win/MessageBox.h"

#include <QString>
#include <QStringList>

namespace rt {

class Window;

struct ResponseRequest {
    QString class_name;
    Value parm;
};

// A file dialog as the program asks for it; the filter is in Qt's form
// ("Archivos Quarzelo Contador (*.qzp *.qz2)").
struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString title;
    QString filter;
    QString initial; // a folder, or the file name proposed for a save
};

struct FileDialogAnswer {
    int result = 0; // 1 chosen, 0 cancelled, -1 failed
    QString path;
};

// One of the runtime's own dialogs: the DataWindow's sort and filter dialogs, its prompt for
// retrieval arguments, and the folder dialog.
struct DialogRequest {
    enum class Kind { Sort, Filter, Arguments, Folder };
    Kind kind = Kind::Sort;
    QString title;
    QStringList items; // the columns offered, or the arguments asked ("name (type)")
    QString text;      // the criteria in force, or the folder to start in
    QStringList values; // the arguments' last values
};

struct DialogAnswer {
    int result = 0; // 1 accepted, 0 cancelled
    QString text;   // the criteria, or the folder chosen
    QStringList values; // the arguments as typed
};

// Answers message boxes and response windows in place of the user. Installed by tests;
// the product code does not know whether one is installed.
class Responder {
public:
    virtual ~Responder() = default;
    virtual int answer_message_box(const MessageBoxRequest& request) = 0;
    // True when the answer was given (written into the message object) and the window is
    // not to be opened; false to open it and hand it to drive().
    virtual bool answer_response_window(const ResponseRequest& request) = 0;
    // Works the open response window as the user would; should close it.
    virtual void drive(Window& window) = 0;
    // A file dialog. One that does not answer file dialogs cancels them.
    virtual FileDialogAnswer answer_file_dialog(const FileDialogRequest& request);
    // The printer set-up dialog: 1 accepted, 0 cancelled. One that does not answer it cancels.
    virtual int answer_printer_setup();
    // A runtime dialog. One that does not answer them cancels them.
    virtual DialogAnswer answer_dialog(const DialogRequest& request);

    static Responder* current();
    static void install(Responder* responder);
};

} // namespace rt
