/*
 * Answers Qt's accessibility queries for a DwCanvas. install() registers the factory through which
 * Qt obtains a DwAccessible for each such widget, and the answers are then read from the control
 * and its definition at the moment of the query. The child list follows the primitives now shown,
 * while the table methods follow the row count and the detail band. Both ways end in item(), which
 * makes a DwAccessibleItem on first need and keeps its id in items_, so a cell reached by either
 * is the same object. Table positions count from 0 and the control's rows from 1, so the table
 * methods convert between them.
 */
#include "dw/view/DwAccessible.h"

#include "dw/DwDefinition.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwAccessibleItem.h"
#include "dw/view/DwCanvas.h"
#include "dw/view/DwLayout.h"

#include <algorithm>

namespace rt {

namespace {

// Qt tries the class names of an object's inheritance chain in turn; answering null lets it go on
// to the next name or factory.
QAccessibleInterface* factory(const QString& class_name, QObject* object)
{
    if (class_name == QLatin1String("rt::DwCanvas") && object && object->isWidgetType())
        return new DwAccessible(static_cast<DwCanvas*>(object));
    return nullptr;
}

} // namespace

void DwAccessible::install()
{
    // The static initializer runs once however often install() is called, so the factory is
    // registered a single time.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

DwAccessible::DwAccessible(DwCanvas* canvas) : QAccessibleWidget(canvas, QAccessible::Table) {}

DwAccessible::~DwAccessible()
{
    // Registering an item handed it to Qt's accessibility cache, so it has to be deleted there by
    // id; otherwise the items would outlive this object.
    for (const QAccessible::Id id : std::as_const(items_))
        QAccessible::deleteAccessibleInterface(id);
}

DwCanvas* DwAccessible::canvas() const { return static_cast<DwCanvas*>(widget()); }
DataWindow* DwAccessible::control() const { return canvas()->control(); }

// False without a control too, in which case role() answers Form and the table interface is
// withheld.
bool DwAccessible::is_table() const { return control() && control()->definition().style != QLatin1String("freeform"); }

QAccessible::Role DwAccessible::role() const { return is_table() ? QAccessible::Table : QAccessible::Form; }

QString DwAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && control()) {
        const QString name = canvas()->accessibleName();
        // A name of "DataWindow" counts as no name, and the search for a window title begins at
        // the canvas itself and climbs its parents.
        if (!name.isEmpty() && name != QLatin1String("DataWindow"))
            return name;
        // Unnamed by its window: the title of the window it stands in, never the internal
        // name of its definition.
        for (QWidget* w = canvas(); w; w = w->parentWidget())
            if (!w->windowTitle().isEmpty())
                return w->windowTitle();
        return {};
    }
    return QAccessibleWidget::text(t);
}

bool DwAccessible::is_field(const QString& object_type)
{
    return object_type == QLatin1String("column") || object_type == QLatin1String("compute");
}

// The detail band's columns and computed fields (a running balance is read as the screen shows
// it), left to right.
QStringList DwAccessible::table_columns() const
{
    QStringList out;
    if (!control())
        return out;
    // Pairs of x position and name. Objects at x 500, 10 and 500 come out with the one at 10
    // first, and the stable sort leaves the two at 500 in definition order.
    QList<std::pair<int, QString>> placed;
    for (const DwObject& o : control()->definition().objects)
        if (o.band == QLatin1String("detail") && is_field(o.type))
            placed.append({o.properties.value(QStringLiteral("x")).toInt(), o.name});
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& p : placed)
        out += p.second;
    return out;
}

QAccessibleInterface* DwAccessible::item(int kind, int row, const QString& object, int table_column) const
{
    // Kind, row and lower-cased name identify an item, so "Total" and "total" in row 3 share one.
    // Callers rely on getting the same pointer back for the same key: indexOfChild() compares
    // pointers.
    const QString key = QStringLiteral("%1|%2|%3").arg(kind).arg(row).arg(object.toLower());
    if (const auto it = items_.constFind(key); it != items_.constEnd())
        return QAccessible::accessibleInterface(*it);
    auto* i = new DwAccessibleItem(canvas(), DwAccessibleItem::Kind(kind), row, object, table_column);
    items_.insert(key, QAccessible::registerAccessibleInterface(i));
    return i;
}

// Built anew on each call, in the order of the shown primitives with the cell editor last, so an
// index holds only until the picture changes.
QList<QAccessibleInterface*> DwAccessible::children() const
{
    QList<QAccessibleInterface*> out;
    if (!control())
        return out;
    const QStringList columns = table_columns();
    for (const DwPrimitive& p : canvas()->shown_primitives()) {
        if (p.object.isEmpty())
            continue;
        switch (p.kind) {
        case DwPrimitive::Kind::Button:
            out += item(int(DwAccessibleItem::Kind::Button), p.row, p.object, -1);
            break;
        case DwPrimitive::Kind::Text:
        case DwPrimitive::Kind::CheckBox:
        // With a row above 0, a column is a cell in whatever band, but a computed field only in
        // the detail band. A column that is not among the table columns gets position -1, and its
        // item then offers no table cell interface. Other primitives become labels, unless they
        // have no text.
        case DwPrimitive::Kind::GroupBox:
            // A total computed in a trailer or the summary is read as a text.
            if (p.row > 0 && (p.object_type == QLatin1String("column") ||
                              (is_field(p.object_type) && p.band == DwLayout::Detail)))
                out += item(int(DwAccessibleItem::Kind::Cell), p.row, p.object,
                            int(columns.indexOf(p.object, 0)));
            else if (!p.text.isEmpty())
                out += item(int(DwAccessibleItem::Kind::Label), p.row, p.object, -1);
            break;
        default: break;
        }
    }
    if (QWidget* e = canvas()->editor())
        if (QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(e))
            out += edit;
    return out;
}

int DwAccessible::childCount() const { return int(children().size()); }

QAccessibleInterface* DwAccessible::child(int index) const
{
    const QList<QAccessibleInterface*> all = children();
    return index >= 0 && index < all.size() ? all[index] : nullptr;
}

int DwAccessible::indexOfChild(const QAccessibleInterface* child) const { return int(children().indexOf(child)); }

QAccessibleInterface* DwAccessible::focusChild() const
{
    if (!control())
        return nullptr;
    // While the editor has the keyboard it is the focus itself; the cell of the current row and
    // column is answered only otherwise, and even when it is scrolled out of view.
    if (QWidget* e = canvas()->editor(); e && e->hasFocus())
        return QAccessible::queryAccessibleInterface(e);
    const int row = control()->get_row();
    const QString column = control()->get_column_name();
    if (row < 1 || column.isEmpty())
        return nullptr;
    return item(int(DwAccessibleItem::Kind::Cell), row, column, int(table_columns().indexOf(column)));
}

void* DwAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The cast matters because the class has two bases: the void pointer must point at the table
    // part, which is not where the object starts.
    if (t == QAccessible::TableInterface && is_table())
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessibleInterface* DwAccessible::cellAt(int row, int column) const
{
    const QStringList columns = table_columns();
    // Row 0 here is the control's row 1, so with 10 rows the valid positions are 0 to 9, and 9
    // becomes row 10 in the item.
    if (!control() || row < 0 || row >= control()->row_count() || column < 0 || column >= columns.size())
        return nullptr;
    return item(int(DwAccessibleItem::Kind::Cell), row + 1, columns[column], column);
}

QString DwAccessible::columnDescription(int column) const
{
    const QStringList columns = table_columns();
    if (!control() || column < 0 || column >= columns.size())
        return {};
    return control()->heading_of(columns[column]);
}

int DwAccessible::columnCount() const { return int(table_columns().size()); }
int DwAccessible::rowCount() const { return control() ? control()->row_count() : 0; }

QList<int> DwAccessible::selectedRows() const
{
    QList<int> out;
    // Each call continues after the last row found, and 0 ends the walk. Selected rows 2 and 5 are
    // reported as 1 and 4.
    for (int r = control() ? control()->get_selected_row(0) : 0; r > 0; r = control()->get_selected_row(r))
        out += r - 1;
    return out;
}

int DwAccessible::selectedRowCount() const { return int(selectedRows().size()); }
bool DwAccessible::isRowSelected(int row) const { return control() && control()->is_selected(row + 1); }
// The control's return code becomes a bool: only 1 counts as success.
bool DwAccessible::selectRow(int row) { return control() && control()->select_row(row + 1, true) == 1; }
bool DwAccessible::unselectRow(int row) { return control() && control()->select_row(row + 1, false) == 1; }

} // namespace rt
