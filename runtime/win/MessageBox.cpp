/*
 * Shows a modal message box, or lets the installed responder answer, and returns the 1-based
 * position of the chosen button. message_box() corrects the default button, keeps the focus, logs
 * the question and its answer, and leaves the asking to ask(). The button order in button_texts()
 * defines the answer codes, so it must agree with button_count().
 */
#include "win/MessageBox.h"

#include "core/Log.h"
#include "win/KeptFocus.h"
#include "win/ModalQuestions.h"
#include "win/Responder.h"

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPushButton>

namespace rt {

int button_count(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return 1;
    case Buttons::OkCancel:
    case Buttons::YesNo:
    case Buttons::RetryCancel: return 2;
    case Buttons::YesNoCancel:
    case Buttons::AbortRetryIgnore: return 3;
    }
    return 1;
}

namespace {

// A text's index plus one is the answer: for YesNoCancel, 2 is "&No" and 3 is "Cancelar".
QList<QString> button_texts(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return {QStringLiteral("Aceptar")};
    case Buttons::OkCancel: return {QStringLiteral("Aceptar"), QStringLiteral("Cancelar")};
    case Buttons::YesNo: return {QStringLiteral("&Sí"), QStringLiteral("&No")};
    case Buttons::YesNoCancel: return {QStringLiteral("&Sí"), QStringLiteral("&No"), QStringLiteral("Cancelar")};
    case Buttons::RetryCancel: return {QStringLiteral("&Reintentar"), QStringLiteral("Cancelar")};
    case Buttons::AbortRetryIgnore:
        return {QStringLiteral("&Anular"), QStringLiteral("&Reintentar"), QStringLiteral("&Omitir")};
    }
    return {QStringLiteral("Aceptar")};
}

QMessageBox::Icon qt_icon(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::StopSign: return QMessageBox::Critical;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

// The box itself, or whoever answers in the user's place.
int ask(const MessageBoxRequest& request)
{
    if (Responder* r = Responder::current())
        return r->answer_message_box(request);
    QMessageBox box(qt_icon(request.icon), request.title, request.text, QMessageBox::NoButton, QApplication::activeWindow());
    QList<QPushButton*> pushed;
    for (const QString& t : button_texts(request.buttons))
        pushed.append(box.addButton(t, QMessageBox::AcceptRole));
    // default_button counts from 1: for YesNo, 2 picks "&No".
    box.setDefaultButton(pushed.value(request.default_button - 1));
    // Escape or the title bar: the last button where it means "no" or "cancel".
    const bool has_escape = request.buttons != Buttons::Ok && request.buttons != Buttons::AbortRetryIgnore;
    // Closing an OkCancel box this way answers 2; Ok and AbortRetryIgnore answer 1, their first
    // button.
    box.setEscapeButton(has_escape ? pushed.last() : pushed.first());
    box.exec();
    const int index = pushed.indexOf(static_cast<QPushButton*>(box.clickedButton()));
    // With no clicked button found the index is -1, and the answer is the one Escape would give.
    return index >= 0 ? index + 1 : (has_escape ? button_count(request.buttons) : 1);
}

} // namespace

int message_box(const QString& title, const QString& text, Icon icon, Buttons buttons, int default_button)
{
    const int count = button_count(buttons);
    // A default the box lacks, such as 3 with YesNo, falls back to the first button.
    if (default_button < 1 || default_button > count)
        default_button = 1;
    // Declared before the question so that it is destroyed after it: the focus is recorded before
    // the box takes it and given back once the question's scope has ended.
    const KeptFocus kept;
    const ModalQuestions::Scope question;
    // Support reads what the user met, and what they answered.
    (icon == Icon::StopSign ? log_error : log_info)(QStringLiteral("Cuadro «%1»: %2").arg(title, text));
    const int answer = ask(MessageBoxRequest{title, text, icon, buttons, default_button});
    // A single button leaves nothing to tell apart, so its answer is not logged. The "&" that
    // marks the shortcut is removed, and an answer outside the list logs an empty text.
    if (count > 1)
        log_info(QStringLiteral("Respuesta a «%1»: %2").arg(title, button_texts(buttons).value(answer - 1).remove(u'&')));
    return answer;
}

} // namespace rt
