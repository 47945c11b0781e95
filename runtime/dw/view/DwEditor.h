#pragma once

#include <QPoint>
#include <QString>

class QWidget;

namespace rt {

class DataWindow;
class DwColumn;
class Value;

// The edit of the current cell, made after the column's edit style: a line edit (with its
// limit, case, password and edit mask), a drop-down list of the code table, a drop-down
// DataWindow's rows. A check box has no edit: a click or the space bar switches it.
class DwEditor {
public:
    // An edit column with edit.autovscroll takes several lines: Enter and the arrows belong to
    // its text, not to moving between rows.
    static bool is_multiline(const DwColumn& column);
    // Null for a column that is edited without a widget (check boxes).
    static QWidget* create(DataWindow& dw, int column, QWidget* parent);
    // The edit text as the user sees it; for lists, the shown text of the choice.
    static QString text(const QWidget* editor);
    static void set_text(QWidget* editor, const QString& text);
    // With the column's edit.autoselect, the text the edit starts with is selected, so what
    // the user types replaces it ("0.00" in an amount) instead of landing before it.
    static void auto_select(QWidget* editor, const DwColumn& column);
    // All of the edit's text selected, its start in sight.
    static void select_all(QWidget* editor);
    // The caret at a point of the edit, as a click there puts it; a selection made on entering
    // stays.
    static void put_caret_at(QWidget* editor, QPoint point);
    // Masks the typed text or shows it, as the column's edit.password now says (Modify may
    // change it while the edit holds text).
    static void apply_password(QWidget* editor, const DwColumn& column);
    // The text the edit starts with for a value.
    static QString initial_text(DataWindow& dw, int column, const Value& v);
    // Turns text into the column's type; false when it does not convert. An empty text is
    // null, except in a text column that does not say nil-is-null. Numbers are read as
    // TypedNumber reads them and must fit the column (its decimals, its size); `why` then
    // says what is wrong, when more can be said than that the text is no number.
    static bool convert(const DwColumn& column, const QString& text, Value* out, QString* why = nullptr);
    // The edit mask of the runtime ("##/##/####", "!!!-###") as a Qt input mask.
    static QString qt_mask(const QString& mask);
};

} // namespace rt
