/*
 * Describes one cell, button or label of the canvas to assistive tools, and lets a button be
 * pressed through them. An item holds no text or position, just its kind, row and object name,
 * with which it looks itself up on each query. Position, visibility and label texts come from the
 * primitives now shown, through shown_text(). Cell values come from the control's data and layout
 * instead, so they can be read for rows scrolled out of view.
 */
#include "dw/view/DwAccessibleItem.h"

#include "dw/DwDefinition.h"
#include "dw/DwRowsContext.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwCanvas.h"
#include "dw/view/DwLayout.h"
#include "win/CoveredWindows.h"

#include <QWidget>
#include <QWindow>

namespace rt {

DwAccessibleItem::DwAccessibleItem(DwCanvas* canvas, Kind kind, int row, const QString& object, int table_column)
    : canvas_(canvas), kind_(kind), row_(row), object_(object), table_column_(table_column)
{
}

// An item can be asked after its canvas or control has gone, so the methods that reach the control
// check this first; computed_text() relies on text() having done so.
bool DwAccessibleItem::isValid() const { return canvas_ && canvas_->control(); }

QWindow* DwAccessibleItem::window() const
{
    return canvas_ && canvas_->window() ? canvas_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* DwAccessibleItem::parent() const
{
    return canvas_ ? QAccessible::queryAccessibleInterface(canvas_.data()) : nullptr;
}

// Takes the first shown primitive with this object's name, and for a cell with its row too. When
// there is none, `where` is left untouched, so callers pass a null rectangle and read one that is
// still null as "not shown".
QString DwAccessibleItem::shown_text(QRectF* where) const
{
    if (!isValid())
        return {};
    for (const DwPrimitive& p : canvas_->shown_primitives()) {
        if (p.object.compare(object_, Qt::CaseInsensitive) != 0 || (kind_ == Kind::Cell && p.row != row_))
            continue;
        if (where)
            *where = p.rect;
        if (p.kind == DwPrimitive::Kind::CheckBox)
            return p.checked ? QStringLiteral("Sí") : QStringLiteral("No");
        return p.text;
    }
    return {};
}

QString DwAccessibleItem::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    DataWindow& dw = *canvas_->control();
    if (kind_ != Kind::Cell) {
        if (t != QAccessible::Name)
            return {};
        // The name its definition gives it, else what it shows: a "..." or a picture tells a
        // reader nothing.
        const DwObject* object = dw.definition().object(object_);
        const QString given = object ? object->properties.value(QStringLiteral("accessiblename")) : QString();
        return given.isEmpty() ? shown_text() : given;
    }
    const int c = dw.definition().column_index(object_);
    // Definition columns have an index and are described by their label; a computed field has none
    // (-1) and is described by its heading.
    if (t == QAccessible::Description)
        return c >= 0 ? dw.column_label(c) : dw.heading_of(object_);
    if (t == QAccessible::Name) {
        // A blank cell is read by its column, as a blank edit is by its label.
        const QString value = text(QAccessible::Value);
        // Name asks for Value and then perhaps Description; neither asks for Name again, so the
        // recursion ends.
        return value.isEmpty() ? text(QAccessible::Description) : value;
    }
    if (t != QAccessible::Value)
        return {};
    if (c < 0)
        return computed_text();
    const DwColumn& column = dw.definition().columns[c];
    // The stored value is compared with the column's "checkbox.on" value, and whatever differs
    // from it reads as "No". The data is used, not the picture, so it also works for a row out of
    // view.
    if (column.edit.value(QStringLiteral("edit.style")).compare(QLatin1String("checkbox"), Qt::CaseInsensitive) == 0)
        return dw.get_item(row_, column.name).string_or() == column.edit.value(QStringLiteral("checkbox.on"))
                   ? QStringLiteral("Sí")
                   : QStringLiteral("No");
    // Cells out of view are read from the data, shown as the column shows them.
    const DwLayout& l = dw.layout();
    const auto rows = dw.rows_context(&l);
    DwLayout::Options options;
    options.dddw_text = [&dw](int i, const Value& v) { return dw.dddw_text(i, v); };
    return l.display_text(c, rows->item(row_, c), dw.definition().object(object_), *rows, row_, options);
}

QString DwAccessibleItem::computed_text() const
{
    DataWindow& dw = *canvas_->control();
    const DwLayout& l = dw.layout();
    const auto rows = dw.rows_context(&l);
    DwLayout::Options options;
    options.dddw_text = [&dw](int i, const Value& v) { return dw.dddw_text(i, v); };
    QList<DwPrimitive> band;
    // Lays out the detail band for this one row just to take the field's text from it. The band is
    // placed at the origin, since the positions are thrown away.
    l.band_primitives(DwLayout::Detail, row_, QPointF(), *rows, options, band);
    for (const DwPrimitive& p : std::as_const(band))
        if (p.object.compare(object_, Qt::CaseInsensitive) == 0)
            return p.text;
    return {};
}

QRect DwAccessibleItem::rect() const
{
    QRectF r;
    // A shown object without text still has a rectangle, so the answer is empty only when both are
    // null. That also covers an item that is no longer valid, before the canvas is used below.
    if (shown_text(&r).isNull() && r.isNull())
        return {};
    // Rounds outwards to whole pixels: a left edge at 10.4 and a right edge at 20.2 give 10 to 21.
    const QRect local = r.toAlignedRect();
    return QRect(canvas_->viewport()->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::Role DwAccessibleItem::role() const
{
    switch (kind_) {
    case Kind::Cell: return QAccessible::Cell;
    case Kind::Button: return QAccessible::PushButton;
    default: return QAccessible::StaticText;
    }
}

QAccessible::State DwAccessibleItem::state() const
{
    QAccessible::State s;
    if (!isValid())
        return s;
    DataWindow& dw = *canvas_->control();
    QRectF r;
    shown_text(&r);
    s.invisible = r.isNull();
    s.offscreen = r.isNull();
    s.disabled = !canvas_->isEnabled();
    if (kind_ == Kind::Cell) {
        s.focusable = true;
        s.selectable = true;
        s.selected = dw.is_selected(row_);
        // Being the current cell is not enough: the keyboard must also be in the canvas or in its
        // editor.
        s.focused = row_ == dw.get_row() && object_.compare(dw.get_column_name(), Qt::CaseInsensitive) == 0 &&
                    (canvas_->hasFocus() || (canvas_->editor() && canvas_->editor()->hasFocus()));
    }
    return s;
}

void* DwAccessibleItem::interface_cast(QAccessible::InterfaceType t)
{
    // A cell whose column has no place in the table (-1) is still a cell by role, but offers no
    // table position.
    if (t == QAccessible::TableCellInterface && kind_ == Kind::Cell && table_column_ >= 0)
        return static_cast<QAccessibleTableCellInterface*>(this);
    if (t == QAccessible::ActionInterface && kind_ == Kind::Button)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList DwAccessibleItem::actionNames() const
{
    if (kind_ != Kind::Button || !isValid() || !canvas_->isEnabled())
        return {};
    return {pressAction()};
}

void DwAccessibleItem::doAction(const QString& action)
{
    QRectF where;
    // actionNames() is empty for cells, labels, disabled canvases and invalid items, so this one
    // test turns them all away.
    if (action != pressAction() || !actionNames().contains(action))
        return;
    shown_text(&where);
    // Only a button on screen can be pressed, where the mouse would press it; once the request
    // is answered, as Qt's buttons do, since a press may open a window that waits for the user.
    if (where.isNull())
        return;
    // The point, row and name are copied into the call, so it does not need this item to exist
    // when it runs.
    QMetaObject::invokeMethod(
        canvas_.data(),
        [canvas = canvas_, at = where.center().toPoint(), row = row_, object = object_] {
            // Checked again because the event loop runs in between: the canvas may by now be
            // destroyed, disabled or covered by another window.
            if (canvas && canvas->control() && canvas->isEnabled() && !CoveredWindows::is_covered(canvas))
                canvas->control()->user_clicked(at, row, object, true, false);
        },
        Qt::QueuedConnection);
}

// Selection goes by row, so all cells of a selected row answer true.
bool DwAccessibleItem::isSelected() const { return isValid() && canvas_->control()->is_selected(row_); }

} // namespace rt
