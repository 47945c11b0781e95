#pragma once

#include <QString>

namespace rt {

enum class Icon { Information, StopSign, Exclamation, Question, None };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

struct MessageBoxRequest {
    QString title;
    QString text;
    Icon icon = Icon::Information;
    Buttons buttons = Buttons::Ok;
    int default_button = 1;
};

// Shows a message box and answers the number of the button pressed, 1 for the first
// (OK, Yes, Retry, Abort). Closing the box without a button answers the last button of
// sets that have Cancel or No, else 1. Every box of the program goes through here.
int message_box(const QString& title, const QString& text, Icon icon = Icon::Information,
                Buttons buttons = Buttons::Ok, int default_button = 1);

int button_count(Buttons buttons);

} // namespace rt
