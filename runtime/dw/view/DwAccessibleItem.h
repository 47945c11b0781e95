#pragma once

#include <QAccessibleInterface>
#include <QPointer>

namespace rt {

class DwCanvas;

// One thing a DataWindow shows, for screen readers and UI automation: a cell of a row (its
// shown text as name and value, its column's heading as description, as Qt's own tables
// do; a blank cell is named by its column), a text as a label, or a button that a reader presses as the mouse does.
// Items carry no widget; they read the control each time they are asked.
class DwAccessibleItem : public QAccessibleInterface,
                         public QAccessibleTableCellInterface,
                         public QAccessibleActionInterface {
public:
    enum class Kind { Cell, Label, Button };

    DwAccessibleItem(DwCanvas* canvas, Kind kind, int row, const QString& object, int table_column);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTableCellInterface
    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return table_column_; }
    int rowIndex() const override { return row_ - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // QAccessibleActionInterface
    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // The shown text of the item now; empty when it is not shown.
    QString shown_text(QRectF* where = nullptr) const;
    // What a computed field shows in the item's row, shown on screen or not.
    QString computed_text() const;

    QPointer<DwCanvas> canvas_;
    Kind kind_;
    int row_;
    QString object_;
    int table_column_;
};

} // namespace rt
