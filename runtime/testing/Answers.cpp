/*
 * Plays a prepared script back to whatever asks the current Responder about a dialog. The chained
 * methods append Steps to script_; each answer_ override first records a Shown, then compares the
 * request with the front Step, and on a match pops it and returns its result. On a mismatch it
 * adds a test failure, returns a fallback and leaves the Step queued, so one unexpected dialog can
 * make later ones fail too. A driven response window takes two calls: answer_response_window parks
 * the work in pending_drive_, and drive runs it on the window.
 */
#include "testing/Answers.h"

#include "core/Application.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

namespace rt::testing {

// The current responder is read in the initializer, before install replaces it. Nested instances
// therefore have to be destroyed in reverse order of construction, or an outer one would be put
// back too late.
Answers::Answers() : previous_(Responder::current()) { Responder::install(this); }

Answers::~Answers()
{
    Responder::install(previous_);
    // ADD_FAILURE does not stop the test, so every leftover step gets its own line. A response
    // window is the last case of the chain and is named by its class.
    for (const Step& s : script_)
        ADD_FAILURE() << "Respuesta preparada sin usar: "
                      << (s.kind == Shown::Kind::MessageBox       ? std::string("cuadro de mensaje")
                          : s.kind == Shown::Kind::FileDialog     ? std::string("diálogo de archivo")
                          : s.kind == Shown::Kind::PrinterSetup   ? std::string("configuración de impresión")
                          : s.kind == Shown::Kind::Sort           ? std::string("diálogo de orden")
                          : s.kind == Shown::Kind::Filter         ? std::string("diálogo de filtro")
                          : s.kind == Shown::Kind::Arguments      ? std::string("argumentos de recuperación")
                          : s.kind == Shown::Kind::Folder         ? std::string("diálogo de carpeta")
                                                                  : s.class_name.toStdString());
}

// The null QString means "do not check the text": answer_message_box compares only when
// expected_text is not null.
Answers& Answers::box(int button) { return box(QString(), button); }

Answers& Answers::box(const QString& expected_text, int button)
{
    // Step is filled by position: kind, class_name, expected_text, button, answer, object,
    // object_answer, work. Reordering its fields breaks every such initializer here; values and
    // meanwhile come last and keep their defaults.
    Step s{Shown::Kind::MessageBox, {}, expected_text, button, {}, nullptr, false, {}};
    script_.push_back(std::move(s));
    return *this;
}

Answers& Answers::box(const QString& expected_text, int button, std::function<void(QWidget*)> meanwhile)
{
    box(expected_text, button);
    // box has just appended the step, so back() is the one that gets the callback.
    script_.back().meanwhile = std::move(meanwhile);
    return *this;
}

Answers& Answers::respond(const QString& class_name, const QString& answer)
{
    script_.push_back(Step{Shown::Kind::ResponseWindow, class_name, {}, 0, answer, nullptr, false, {}});
    return *this;
}

Answers& Answers::respond_object(const QString& class_name, Object* answer)
{
    // object_answer is set apart from the pointer so that a null object still counts as an object
    // answer and not as a string.
    script_.push_back(Step{Shown::Kind::ResponseWindow, class_name, {}, 0, {}, answer, true, {}});
    return *this;
}

Answers& Answers::drive(const QString& class_name, std::function<void(Window&)> work)
{
    // The presence of `work` is what marks a driven step. With an empty function the step would be
    // answered like respond with a null string, without opening the window.
    script_.push_back(Step{Shown::Kind::ResponseWindow, class_name, {}, 0, {}, nullptr, false, std::move(work)});
    return *this;
}

Answers& Answers::file(const QString& path)
{
    // For dialogs the button field carries the outcome: 1 with the path here, 0 and no path in
    // cancel_file.
    script_.push_back(Step{Shown::Kind::FileDialog, {}, {}, 1, path, nullptr, false, {}});
    return *this;
}

Answers& Answers::cancel_file()
{
    script_.push_back(Step{Shown::Kind::FileDialog, {}, {}, 0, {}, nullptr, false, {}});
    return *this;
}

Answers& Answers::printer_setup(int result)
{
    script_.push_back(Step{Shown::Kind::PrinterSetup, {}, {}, result, {}, nullptr, false, {}});
    return *this;
}

// Shared by the four kinds that answer_dialog serves. The result travels in button and the text in
// answer: sort("nombre D") queues button 1 and answer "nombre D", which come back as
// DialogAnswer{1, "nombre D", {}}.
Answers& Answers::dialog(Shown::Kind kind, int result, const QString& text, const QStringList& values)
{
    Step s{kind, {}, {}, result, text, nullptr, false, {}};
    s.values = values;
    script_.push_back(std::move(s));
    return *this;
}

Answers& Answers::sort(const QString& criteria) { return dialog(Shown::Kind::Sort, 1, criteria); }
Answers& Answers::cancel_sort() { return dialog(Shown::Kind::Sort, 0, {}); }
Answers& Answers::filter(const QString& expression) { return dialog(Shown::Kind::Filter, 1, expression); }
Answers& Answers::cancel_filter() { return dialog(Shown::Kind::Filter, 0, {}); }
Answers& Answers::arguments(const QStringList& values) { return dialog(Shown::Kind::Arguments, 1, {}, values); }
Answers& Answers::cancel_arguments() { return dialog(Shown::Kind::Arguments, 0, {}); }
Answers& Answers::folder(const QString& path) { return dialog(Shown::Kind::Folder, 1, path); }
Answers& Answers::cancel_folder() { return dialog(Shown::Kind::Folder, 0, {}); }

// Unexpected boxes are in the list too, because they are recorded before the script is checked.
QList<Answers::Shown> Answers::boxes() const
{
    QList<Shown> out;
    for (const Shown& s : shown_)
        if (s.kind == Shown::Kind::MessageBox)
            out.append(s);
    return out;
}

int Answers::answer_message_box(const MessageBoxRequest& r)
{
    shown_.append(Shown{Shown::Kind::MessageBox, r.title, r.text, r.icon, r.buttons, r.default_button, {}});
    if (script_.empty() || script_.front().kind != Shown::Kind::MessageBox) {
        ADD_FAILURE() << "Cuadro de mensaje inesperado: \"" << r.title.toStdString() << "\": " << r.text.toStdString();
        return r.default_button;
    }
    // The step is taken off the queue before `meanwhile` runs, so a second box raised from inside
    // it is matched against the next step and not against this one.
    Step s = std::move(script_.front());
    script_.pop_front();
    // A wrong text fails the test but does not change the course: the scripted button is still
    // returned.
    if (!s.expected_text.isNull()) {
        EXPECT_EQ(r.text.toStdString(), s.expected_text.toStdString()) << "título: " << r.title.toStdString();
    }
    if (s.meanwhile) {
        QWidget stand_in(QApplication::activeWindow(), Qt::Dialog);
        stand_in.setWindowTitle(r.title);
        stand_in.setWindowModality(Qt::ApplicationModal);
        stand_in.show();
        QApplication::setActiveWindow(&stand_in);
        QApplication::processEvents();
        s.meanwhile(&stand_in);
    }
    return s.button;
}

// Returns true when the answer is already in the message object and the window need not open,
// false when it has to open so that drive can work it.
bool Answers::answer_response_window(const ResponseRequest& r)
{
    Shown shown{Shown::Kind::ResponseWindow, r.class_name, {}, Icon::None, Buttons::Ok, 0, r.parm};
    shown_.append(shown);
    MessageObject& m = Application::instance().message();
    // Class names match without regard to case: a step for "w_login" serves a request for
    // "W_LOGIN". Another class at the front is a mismatch even if a matching step stands further
    // back.
    if (script_.empty() || script_.front().kind != Shown::Kind::ResponseWindow ||
        script_.front().class_name.compare(r.class_name, Qt::CaseInsensitive) != 0) {
        ADD_FAILURE() << "Ventana de respuesta inesperada: " << r.class_name.toStdString();
        m.clear();
        return true;
    }
    Step s = std::move(script_.front());
    script_.pop_front();
    if (s.work) {
        pending_drive_ = std::move(s.work);
        return false;
    }
    // Clearing has to come before the assignments below, which would otherwise be wiped or mixed
    // with an earlier window's answer.
    m.clear();
    if (s.object_answer) {
        // The object goes into both fields, so code that reads either one finds it.
        m.object_parm = s.object;
        m.power_object_parm = Value(s.object);
    } else {
        m.string_parm = s.answer;
    }
    return true;
}

FileDialogAnswer Answers::answer_file_dialog(const FileDialogRequest& r)
{
    // The filter is kept as the text and the initial path as the parameter, where a test can check
    // them through shown(); neither is compared with the script.
    Shown shown{Shown::Kind::FileDialog, r.title, r.filter, Icon::None, Buttons::Ok, 0, r.initial};
    shown.save = r.kind == FileDialogRequest::Kind::Save;
    shown_.append(shown);
    if (script_.empty() || script_.front().kind != Shown::Kind::FileDialog) {
        ADD_FAILURE() << "Diálogo de archivo inesperado: " << r.title.toStdString();
        return {};
    }
    Step s = std::move(script_.front());
    script_.pop_front();
    return FileDialogAnswer{s.button, s.answer};
}

int Answers::answer_printer_setup()
{
    shown_.append(Shown{Shown::Kind::PrinterSetup, {}, {}, Icon::None, Buttons::Ok, 0, {}});
    if (script_.empty() || script_.front().kind != Shown::Kind::PrinterSetup) {
        ADD_FAILURE() << "Configuración de impresión inesperada";
        // The same value a scripted cancel gives.
        return 0;
    }
    Step s = std::move(script_.front());
    script_.pop_front();
    return s.button;
}

DialogAnswer Answers::answer_dialog(const DialogRequest& r)
{
    // Translates the request's kind to the recorded one. A kind added to DialogRequest needs a
    // case here, or it would be recorded and matched as Sort.
    Shown::Kind kind = Shown::Kind::Sort;
    switch (r.kind) {
    case DialogRequest::Kind::Sort: kind = Shown::Kind::Sort; break;
    case DialogRequest::Kind::Filter: kind = Shown::Kind::Filter; break;
    case DialogRequest::Kind::Arguments: kind = Shown::Kind::Arguments; break;
    case DialogRequest::Kind::Folder: kind = Shown::Kind::Folder; break;
    }
    Shown shown{kind, r.title, r.text, Icon::None, Buttons::Ok, 0, {}};
    shown.items = r.items;
    shown.values = r.values;
    shown_.append(shown);
    // Only the kind is compared; a test that cares about the title, columns or earlier values
    // reads them from shown().
    if (script_.empty() || script_.front().kind != kind) {
        ADD_FAILURE() << "Diálogo inesperado: " << r.title.toStdString();
        return {};
    }
    Step s = std::move(script_.front());
    script_.pop_front();
    return DialogAnswer{s.button, s.answer, s.values};
}

void Answers::drive(Window& window)
{
    // The work is moved out and the member emptied before it runs, since it may itself lead to
    // another driven window, which parks its own work in pending_drive_. Clearing afterwards would
    // throw that away. With nothing pending the call does nothing.
    auto work = std::move(pending_drive_);
    pending_drive_ = nullptr;
    if (work)
        work(window);
}

} // namespace rt::testing
