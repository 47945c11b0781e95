/*
 * Builds the widget that edits one cell from the column's edit style, moves text into and out of
 * it, and turns typed text into a value of the column's type. No state is kept here: each step
 * works from the column's properties and from the widget's real class, found with qobject_cast. A
 * value becomes text in initial_text, set_text puts text in the widget, text reads it back, and
 * convert makes a value of it. Numbers are checked against the column's size in convert before the
 * column's own coerce has the last word.
 */
#include "dw/view/DwEditor.h"

#include "dw/DataStore.h"
#include "dw/DwColumn.h"
#include "dw/DwDefinition.h"
#include "dw/DwFormat.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwCodeTable.h"
#include "core/TypedNumber.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace rt {

namespace {

// An absent or empty property reads as no.
bool is_yes(const QString& v)
{
    const QString t = v.trimmed().toLower();
    return t == QLatin1String("yes") || t == QLatin1String("1") || t == QLatin1String("true");
}

// A column that names no style is a plain edit. The result is in lower case, so callers compare it
// with lower-case names.
QString style_of(const DwColumn& c) { return c.edit.value(QStringLiteral("edit.style"), QStringLiteral("edit")).toLower(); }

// A mask's text with nothing typed into it is empty.
bool only_literals(const QString& text)
{
    // A blank "00/00/0000" mask still gives its separators, "//", which hold no letter or digit
    // and so count as nothing typed.
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            return false;
    return true;
}

// A decimal(s) column is stored as the database's NUMERIC(18,s): 18 digits in all.
constexpr int k_numeric_digits = 18;

int whole_digits(const Decimal& d)
{
    // 0.75 truncates to 0 and counts as no whole digits, so it fits even a column whose 18 digits
    // are all decimals; 12345.67 counts 5.
    const QString whole = d.abs().truncate(0).to_string();
    return whole == QLatin1String("0") ? 0 : int(whole.size());
}

QString decimals_taken(int scale)
{
    if (scale == 0)
        return QStringLiteral("no toma decimales");
    return scale == 1 ? QStringLiteral("toma un decimal") : QStringLiteral("toma hasta %1 decimales").arg(scale);
}

// Why a figure typed does not fit the column, before it goes anywhere; empty when it fits.
QString why_not_held(const DwColumn& c, const Decimal& d)
{
    switch (c.kind) {
    case DwColumn::Kind::Decimal: {
        // Normalizing first drops trailing zeros, so 1.500 counts as one decimal and passes in a
        // column of two, while 1.505 does not.
        if (d.normalized().scale() > c.scale)
            return decimals_taken(c.scale);
        // Decimals take their share of the 18 digits whether typed or not: a scale of 2 leaves 16
        // before the point.
        const int whole = k_numeric_digits - c.scale;
        if (whole_digits(d) > whole)
            return QStringLiteral("es demasiado grande: toma hasta %1 cifras antes del punto").arg(whole);
        return {};
    }
    case DwColumn::Kind::Long:
    case DwColumn::Kind::Int: {
        if (d.normalized().scale() > 0)
            return decimals_taken(0);
        const auto i = d.to_int64();
        // Int columns hold 16 bits (-32,768 to 32,767) and Long columns 32. A figure that to_int64
        // cannot give is refused with the same message.
        const std::int64_t top = c.kind == DwColumn::Kind::Int ? INT16_MAX : INT32_MAX;
        const std::int64_t bottom = c.kind == DwColumn::Kind::Int ? INT16_MIN : INT32_MIN;
        if (!i || *i > top || *i < bottom)
            return QStringLiteral("es demasiado grande: toma de %1 a %2")
                .arg(DwFormat::apply(Value(Decimal(static_cast<long long>(bottom))), QStringLiteral("#,##0")),
                     DwFormat::apply(Value(Decimal(static_cast<long long>(top))), QStringLiteral("#,##0")));
        return {};
    }
    default: return {};
    }
}

} // namespace

bool DwEditor::is_multiline(const DwColumn& column)
{
    // Both conditions count: autovscroll on a list or masked column does not make it multi-line.
    return style_of(column) == QLatin1String("edit") && is_yes(column.edit.value(QStringLiteral("edit.autovscroll")));
}

// Maps the mask one character at a time: "##/##/####" becomes "00/00/0000" and "!!!-###" becomes
// ">x!>x!>x!-000". The Qt codes chosen permit a character without requiring it, so a half-filled
// mask can still be left and is judged in convert.
QString DwEditor::qt_mask(const QString& mask)
{
    QString out;
    for (const QChar c : mask) {
        // A character outside Latin-1 gives 0 here and reaches the default branch, which keeps it
        // as it is.
        switch (c.toLatin1()) {
        case '#': out += u'0'; break;
        case 'd':
        case 'm':
        case 'y':
        case 'h':
        case 's':
        case 'f': out += u'0'; break;
        case 'a': out += u'n'; break;
        case 'X':
        case 'x': out += u'x'; break;
        // In a Qt mask ">" starts upper case, "<" lower case, and "!" ends either, so the
        // conversion covers this one position and does not spread to the next.
        case '!': out += QStringLiteral(">x!"); break;
        case '^': out += QStringLiteral("<x!"); break;
        default:
            // A literal that Qt would read as a mask code is escaped, so "A-##" becomes "\A-00"
            // and shows its A.
            if (QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}").contains(c))
                out += u'\\';
            out += c;
        }
    }
    return out;
}

QWidget* DwEditor::create(DataWindow& dw, int column, QWidget* parent)
{
    const DwColumn& c = dw.definition().columns[column];
    const QString style = style_of(c);
    if (style == QLatin1String("checkbox"))
        return nullptr;
    // A display-only column takes the focus and shows its value, and nothing can be typed.
    if (is_yes(c.edit.value(QStringLiteral("edit.displayonly")))) {
        // Decided before the list and mask styles, so a display-only drop-down is a read-only line
        // too.
        auto* shown = new QLineEdit(parent);
        shown->setFrame(false);
        shown->setReadOnly(true);
        return shown;
    }
    if (style == QLatin1String("ddlb") || style == QLatin1String("dddw")) {
        auto* box = new QComboBox(parent);
        box->setEditable(is_yes(c.edit.value(style == QLatin1String("ddlb") ? QStringLiteral("ddlb.allowedit")
                                                                            : QStringLiteral("dddw.allowedit"))));
        if (style == QLatin1String("ddlb")) {
            const DwCodeTable table(c.values);
            // Each item carries the stored data beside its shown text; the dddw branch below fills
            // its items the same way.
            for (const DwCodeTable::Entry& e : table.entries())
                box->addItem(e.shown, e.data);
        } else if (DataStore* child = dw.get_child(c.name)) {
            const QString shown = c.edit.value(QStringLiteral("dddw.displaycolumn"));
            const QString data = c.edit.value(QStringLiteral("dddw.datacolumn"));
            // Rows count from 1. When get_child gives nothing, the list simply stays empty.
            for (int r = 1; r <= child->row_count(); ++r)
                box->addItem(DwFormat::plain(child->get_item(r, shown)), child->get_item(r, data).to_string());
        }
        return box;
    }
    if (is_multiline(c)) {
        auto* text = new QPlainTextEdit(parent);
        text->setFrameShape(QFrame::NoFrame);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        return text;
    }
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    apply_password(edit, c);
    // toInt gives 0 for an absent or malformed limit, which then falls back to the length of a
    // text column. A limit of 10 on a 40-character column gives 10; other kinds without a limit
    // stay at Qt's default.
    const int limit = c.edit.value(QStringLiteral("edit.limit")).toInt();
    if (limit > 0)
        edit->setMaxLength(limit);
    else if (c.kind == DwColumn::Kind::Char && c.length > 0)
        edit->setMaxLength(c.length);
    const QString mask = c.edit.value(QStringLiteral("editmask.mask"));
    // A numeric column keeps a free line even with a mask, and its figure is judged as a whole in
    // convert.
    if (style == QLatin1String("editmask") && !mask.isEmpty() && !c.is_numeric())
        edit->setInputMask(qt_mask(mask));
    const QString letter_case = c.edit.value(QStringLiteral("edit.case")).toLower();
    if (letter_case == QLatin1String("upper") || letter_case == QLatin1String("lower")) {
        const bool upper = letter_case == QLatin1String("upper");
        // textEdited fires for the user's typing but not for setText, so the handler does not call
        // itself. setText moves the caret to the end, hence the saved position: without it, typing
        // in the middle of a word would jump.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, upper](const QString& t) {
            const int pos = edit->cursorPosition();
            edit->setText(upper ? t.toUpper() : t.toLower());
            edit->setCursorPosition(pos);
        });
    }
    return edit;
}

void DwEditor::apply_password(QWidget* editor, const DwColumn& column)
{
    // Lists and multi-line edits are left as they are.
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setEchoMode(is_yes(column.edit.value(QStringLiteral("edit.password"))) ? QLineEdit::Password
                                                                                     : QLineEdit::Normal);
}

QString DwEditor::text(const QWidget* editor)
{
    if (const auto* box = qobject_cast<const QComboBox*>(editor))
        return box->currentText();
    // Lines of a multi-line edit are separated by CR LF in the value, as the runtime keeps them.
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(editor))
        return text->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    if (const auto* edit = qobject_cast<const QLineEdit*>(editor)) {
        const QString t = edit->text();
        // Without this test an untouched mask would reach convert as bare separators and be
        // refused instead of being taken as empty.
        return !edit->inputMask().isEmpty() && only_literals(t) ? QString() : t;
    }
    return {};
}

void DwEditor::set_text(QWidget* editor, const QString& text)
{
    if (auto* plain = qobject_cast<QPlainTextEdit*>(editor)) {
        QString lines = text;
        // The pair goes first: replacing a lone CR before it would turn one CR LF into two line
        // breaks.
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        plain->setPlainText(lines);
        plain->moveCursor(QTextCursor::End);
        return;
    }
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // A text found in the list selects its entry, so the item's data agrees with what is
        // shown. Otherwise an editable list takes the text as typed, and a fixed list shows no
        // choice rather than keeping the previous one.
        const int i = box->findText(text);
        if (i >= 0)
            box->setCurrentIndex(i);
        else if (box->isEditable())
            box->setEditText(text);
        else
            box->setCurrentIndex(-1);
        if (box->lineEdit())
            box->lineEdit()->setCursorPosition(0);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(text);
        // A text longer than its cell shows from its first character, not its last.
        edit->setCursorPosition(0);
    }
}

void DwEditor::auto_select(QWidget* editor, const DwColumn& column)
{
    if (!is_yes(column.edit.value(QStringLiteral("edit.autoselect"))))
        return;
    // An editable list is selected in its inner line edit. A fixed list has none and falls to
    // select_all, which does nothing for it.
    if (auto* box = qobject_cast<QComboBox*>(editor); box && box->lineEdit())
        box->lineEdit()->selectAll();
    else
        select_all(editor);
}

void DwEditor::select_all(QWidget* editor)
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        const int length = int(edit->displayText().size()); // a mask's blanks too
        // Selecting backwards from the end leaves the caret at the start: five characters give
        // setSelection(5, -5). The multi-line branch does the same by moving to the end first.
        edit->setSelection(length, -length);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(editor)) {
        QTextCursor all(text->document());
        all.movePosition(QTextCursor::End);
        all.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
        text->setTextCursor(all);
    }
}

// The point is in the editor's own coordinates, so the multi-line edit maps it to its viewport. A
// list is left alone.
void DwEditor::put_caret_at(QWidget* editor, QPoint point)
{
    // The text an auto-select column selected on entering stays selected.
    // An empty mask is typed from its start, wherever it was clicked.
    if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && !edit->hasSelectedText())
        edit->setCursorPosition(text(edit).isEmpty() ? 0 : edit->cursorPositionAt(point));
    else if (auto* text = qobject_cast<QPlainTextEdit*>(editor); text && !text->textCursor().hasSelection())
        text->setTextCursor(text->cursorForPosition(text->viewport()->mapFromParent(point)));
}

QString DwEditor::initial_text(DataWindow& dw, int column, const Value& v)
{
    const DwColumn& c = dw.definition().columns[column];
    const QString style = style_of(c);
    if (style == QLatin1String("dddw"))
        return dw.dddw_text(column, v);
    // A code table is used in each style but dddw. A null, or a value the table lacks, falls
    // through to the plain text below.
    if (!c.values.isEmpty())
        if (const auto shown = DwCodeTable(c.values).display_of(v))
            return *shown;
    if (v.is_null())
        return {};
    if (c.is_numeric())
        return v.to_string();
    return DwFormat::plain(v);
}

bool DwEditor::convert(const DwColumn& c, const QString& raw, Value* out, QString* why)
{
    // Cleared first, so a reason left by an earlier call is not taken for this one's.
    if (why)
        why->clear();
    // Spaces are part of a text column's value; elsewhere they are dropped, so a date of blanks
    // counts as empty and becomes null.
    const QString text = c.kind == DwColumn::Kind::Char ? raw : raw.trimmed();
    if (text.isEmpty()) {
        if (c.kind == DwColumn::Kind::Char && !is_yes(c.edit.value(QStringLiteral("edit.nilisnull"))))
            *out = QString();
        else
            *out = Value();
        return true;
    }
    Value typed;
    switch (c.kind) {
    case DwColumn::Kind::Char: typed = text; break;
    case DwColumn::Kind::Date: {
        // Day comes before month: 03/04/2024 is 3 April. 3/4/2024 needs the second format, and
        // 2024-04-03 the ISO one.
        QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            d = QDate::fromString(text, QStringLiteral("d/M/yyyy"));
        if (!d.isValid())
            d = QDate::fromString(text, Qt::ISODate);
        if (!d.isValid())
            return false;
        typed = d;
        break;
    }
    case DwColumn::Kind::DateTime: {
        QDateTime dt = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm"));
        // A date alone means midnight. If it does not parse, the invalid date makes the whole
        // QDateTime invalid.
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(text, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
        if (!dt.isValid())
            return false;
        typed = dt;
        break;
    }
    case DwColumn::Kind::Time: {
        QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
        if (!t.isValid())
            t = QTime::fromString(text, QStringLiteral("H:mm"));
        if (!t.isValid())
            return false;
        typed = t;
        break;
    }
    default: {
        const TypedNumber::Reading number = TypedNumber::read(text);
        // The fit is checked only for a number that was read; otherwise the reading's own fault is
        // the reason. An empty problem together with a value means it is accepted.
        QString problem = number.value ? why_not_held(c, *number.value) : TypedNumber::why(number.fault);
        if (!number.value || !problem.isEmpty()) {
            if (why)
                *why = std::move(problem);
            return false;
        }
        // "1.5" in a decimal(2) column is 1.50, as the database gives it back.
        typed = c.kind == DwColumn::Kind::Decimal ? number.value->rescaled(c.scale) : *number.value;
        break;
    }
    }
    // The column can still refuse the value here, with `why` left empty. `out` is written only on
    // success, so after a false it holds what the caller had in it.
    const auto v = c.coerce(typed);
    if (!v)
        return false;
    *out = *v;
    return true;
}

} // namespace rt
