#pragma once

#include "core/Object.h"

#include <QLineEdit>

// The edit of the calendar's date field. It hands keys and focus changes to the field's
// events by name: "ue_key" (virtual-key code, Shift/Ctrl mask; 1 consumes the key),
// "ue_enter", "getfocus" and "losefocus".
class u_ddcal_campo_edit : public QLineEdit {
public:
    u_ddcal_campo_edit();

    void set_owner(rt::Object* owner) { owner_ = owner; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    rt::WeakRef<rt::Object> owner_;
};
