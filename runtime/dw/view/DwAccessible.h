#pragma once

#include <QAccessibleWidget>
#include <QHash>

namespace rt {

class DataWindow;
class DwCanvas;

// What a DataWindow control tells screen readers and UI automation: a table of rows and cells
// (grids and lists; a form for freeform), whose children are what the control shows now: its
// texts as labels, its buttons as push buttons, its cells with their headings and values, and
// the edit of the current cell. The table interface reaches every row, shown or not.
class DwAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit DwAccessible(DwCanvas* canvas);
    ~DwAccessible() override;

    // Makes Qt ask us for the accessible of every DataWindow widget.
    static void install();
    // A field a table reads in its cells: a column or a computed field.
    static bool is_field(const QString& object_type);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override { return QString::number(row + 1); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    DwCanvas* canvas() const;
    DataWindow* control() const;
    bool is_table() const;
    QStringList table_columns() const;
    QAccessibleInterface* item(int kind, int row, const QString& object, int table_column) const;
    QList<QAccessibleInterface*> children() const;

    mutable QHash<QString, QAccessible::Id> items_;
};

} // namespace rt
