#pragma once

#include <QPointer>
#include <QString>

class QWidget;

namespace rt {

// The control that has the keyboard when a question comes up, with the caret and the selection
// of its text, given back once the question is answered: what the user types next lands where
// they left off. A cell's edit made anew meanwhile (its value accepted as the focus left) stands
// for the one that went when it shows the same text.
class KeptFocus {
public:
    KeptFocus();
    ~KeptFocus();
    KeptFocus(const KeptFocus&) = delete;
    KeptFocus& operator=(const KeptFocus&) = delete;

private:
    QWidget* stand_in() const;

    QPointer<QWidget> widget_;
    QPointer<QWidget> home_; // its parent
    bool has_text_ = false;
    QString text_;
    int anchor_ = 0;
    int cursor_ = 0;
};

} // namespace rt
