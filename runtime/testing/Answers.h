#pragma once

#include "win/Responder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

class QWidget;

namespace rt::testing {

// Scripted user for tests: answers message boxes and response windows in the order given and
// records everything shown. A box or window nobody scripted fails the test (and is answered
// with its default button, or "" for a window); so does a scripted answer left unused.
class Answers : public Responder {
public:
    struct Shown {
        enum class Kind { MessageBox, ResponseWindow, FileDialog, PrinterSetup, Sort, Filter, Arguments, Folder } kind;
        QString title;      // box or dialog title, or the window's class name
        QString text;       // box text, the file dialog's filter, the criteria in force, the start folder
        Icon icon = Icon::Information;
        Buttons buttons = Buttons::Ok;
        int default_button = 1;
        Value parm;         // the window's parameter, or the file dialog's initial path
        bool save = false;  // a file dialog for saving
        QStringList items = {};  // the columns a sort or filter dialog offers, the arguments asked
        QStringList values = {}; // the arguments' last values
    };

    Answers();
    ~Answers() override;

    // Next message box: press button n (1 = first).
    Answers& box(int button);
    // Next message box: press button n, and the box must carry this text.
    Answers& box(const QString& expected_text, int button);
    // The same, with a modal window standing for the box while `meanwhile` runs: the windows
    // under it are covered as under a real box, so keys sent to them meanwhile are lost as the
    // window system loses them. `meanwhile` gets the stand-in, where the user's keys go.
    Answers& box(const QString& expected_text, int button, std::function<void(QWidget* box)> meanwhile);
    // Next response window of this class: answer with a string, without opening it.
    Answers& respond(const QString& class_name, const QString& answer);
    Answers& respond_object(const QString& class_name, Object* answer);
    // Next response window of this class: open it and work it as the user would.
    Answers& drive(const QString& class_name, std::function<void(Window&)> work);
    // Next file dialog (open or save): choose this path.
    Answers& file(const QString& path);
    // Next file dialog: cancel it.
    Answers& cancel_file();
    // Next printer set-up dialog: answer 1 (accepted) or 0 (cancelled).
    Answers& printer_setup(int result);
    // Next DataWindow sort dialog: OK with these criteria ("nombre D, id_cuenta A"), or cancel.
    Answers& sort(const QString& criteria);
    Answers& cancel_sort();
    // Next DataWindow filter dialog: OK with this expression, or cancel.
    Answers& filter(const QString& expression);
    Answers& cancel_filter();
    // Next retrieval-argument prompt: OK with these values as typed, in order, or cancel.
    Answers& arguments(const QStringList& values);
    Answers& cancel_arguments();
    // Next folder dialog: choose this folder, or cancel.
    Answers& folder(const QString& path);
    Answers& cancel_folder();

    const QList<Shown>& shown() const { return shown_; }
    QList<Shown> boxes() const;
    bool all_used() const { return script_.empty(); }

    int answer_message_box(const MessageBoxRequest& request) override;
    bool answer_response_window(const ResponseRequest& request) override;
    void drive(Window& window) override;
    FileDialogAnswer answer_file_dialog(const FileDialogRequest& request) override;
    int answer_printer_setup() override;
    DialogAnswer answer_dialog(const DialogRequest& request) override;

private:
    struct Step {
        Shown::Kind kind;
        QString class_name;
        QString expected_text;
        int button = 1;
        QString answer;
        Object* object = nullptr;
        bool object_answer = false;
        std::function<void(Window&)> work;
        QStringList values = {};
        std::function<void(QWidget*)> meanwhile = {};
    };
    Answers& dialog(Shown::Kind kind, int result, const QString& text, const QStringList& values = {});
    std::deque<Step> script_;
    QList<Shown> shown_;
    std::function<void(Window&)> pending_drive_;
    Responder* previous_ = nullptr;
};

} // namespace rt::testing
