#include "win/KeptFocus.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <optional>

namespace rt {

namespace {

// The widget that holds the typed text: an editable list's is its edit.
QWidget* text_holder(QWidget* w)
{
    if (auto* box = qobject_cast<QComboBox*>(w); box && box->lineEdit())
        return box->lineEdit();
    return w;
}

struct Caret {
    QString text;
    int anchor = 0;
    int cursor = 0;
};

std::optional<Caret> caret_of(QWidget* w)
{
    w = text_holder(w);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        Caret c{edit->text(), edit->cursorPosition(), edit->cursorPosition()};
        if (edit->hasSelectedText())
            c.anchor = edit->selectionStart() == c.cursor ? edit->selectionEnd() : edit->selectionStart();
        return c;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return Caret{plain->toPlainText(), plain->textCursor().anchor(), plain->textCursor().position()};
    if (auto* rich = qobject_cast<QTextEdit*>(w))
        return Caret{rich->toPlainText(), rich->textCursor().anchor(), rich->textCursor().position()};
    return std::nullopt;
}

template <class TextEdit>
void put_text_cursor(TextEdit* edit, int anchor, int cursor)
{
    QTextCursor c = edit->textCursor();
    c.setPosition(anchor);
    c.setPosition(cursor, QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
}

void put_caret(QWidget* w, int anchor, int cursor)
{
    w = text_holder(w);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (anchor == cursor)
            edit->setCursorPosition(cursor);
        else
            edit->setSelection(anchor, cursor - anchor);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        put_text_cursor(plain, anchor, cursor);
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        put_text_cursor(rich, anchor, cursor);
    }
}

} // namespace

KeptFocus::KeptFocus()
{
    QWidget* w = QApplication::focusWidget();
    if (!w)
        return;
    widget_ = w;
    home_ = w->parentWidget();
    if (const auto c = caret_of(w)) {
        has_text_ = true;
        text_ = c->text;
        anchor_ = c->anchor;
        cursor_ = c->cursor;
    }
}

QWidget* KeptFocus::stand_in() const
{
    if (!home_ || !has_text_)
        return nullptr;
    for (QWidget* child : home_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && (child->focusPolicy() & Qt::ClickFocus))
            if (const auto c = caret_of(child); c && c->text == text_)
                return child;
    return nullptr;
}

KeptFocus::~KeptFocus()
{
    QWidget* w = widget_ ? widget_.data() : stand_in();
    if (!w || !w->isVisible() || !w->isEnabled())
        return;
    // The window system gives the keyboard back to the window under the question; the window
    // is not activated here: what the answer opens (a report's sheet) takes the keyboard.
    if (QApplication::focusWidget() != w)
        w->setFocus(Qt::ActiveWindowFocusReason);
    // Text the answer changed (a new document shown) keeps the caret its code gave it.
    const auto now = caret_of(w);
    if (has_text_ && now && now->text == text_ && (now->anchor != anchor_ || now->cursor != cursor_))
        put_caret(w, anchor_, cursor_);
}

} // namespace rt
