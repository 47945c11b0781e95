#include "DwViewFixture.h"

#include <QAccessible>

namespace {

class DwAccessibility : public DwViewTest {};

QStringList children_of(QAccessibleInterface* a, QAccessible::Role role)
{
    QStringList out;
    for (int i = 0; i < a->childCount(); ++i)
        if (QAccessibleInterface* c = a->child(i); c && c->role() == role)
            out += c->text(QAccessible::Name);
    return out;
}

} // namespace

TEST_F(DwAccessibility, AGridIsATableOfNamedCells)
{
    show("d_prueba_grilla");
    fill_grilla();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(dw->canvas());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->role(), QAccessible::Table);
    EXPECT_TRUE(a->text(QAccessible::Name).isEmpty()) << "never the definition's internal name";
    dw->widget()->setWindowTitle(QStringLiteral("Cuentas"));
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Cuentas")) << "unnamed, the grid takes its window's title";
    dw->widget()->setAccessibleName(QStringLiteral("Cuentas del grupo"));
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Cuentas del grupo"));
    QAccessibleTableInterface* table = a->tableInterface();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->columnCount(), 8);
    EXPECT_EQ(table->columnDescription(3), QStringLiteral("Monto"));

    struct Cell {
        int row, column;
        const char* name;
        const char* value;
    };
    for (const Cell& c : {Cell{0, 1, "Nombre", "CAJA"}, Cell{0, 3, "Monto", "1,500.00"}, Cell{1, 2, "Tipo", "Activo"},
                          Cell{2, 4, "Fecha", "29/02/2024"}}) {
        QAccessibleInterface* cell = table->cellAt(c.row, c.column);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(cell->text(QAccessible::Description), QString::fromUtf8(c.name));
        EXPECT_EQ(cell->text(QAccessible::Name), QString::fromUtf8(c.value));
        EXPECT_EQ(cell->text(QAccessible::Value), QString::fromUtf8(c.value));
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), c.row);
        EXPECT_EQ(cell->parent(), a);
        EXPECT_FALSE(cell->rect().isEmpty());
    }
    EXPECT_EQ(table->cellAt(3, 0), nullptr);

    // What is shown: headings as labels, the row buttons as push buttons, the edit as focus.
    EXPECT_TRUE(children_of(a, QAccessible::StaticText).contains(QStringLiteral("Código")));
    EXPECT_EQ(children_of(a, QAccessible::PushButton), (QStringList{"Detalle", "Detalle", "Detalle"}));
    EXPECT_EQ(children_of(a, QAccessible::Cell).size(), 3 * 8);
    QAccessibleInterface* focus = a->focusChild();
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->text(QAccessible::Name), QStringLiteral("Nombre")) << "the column's heading, not its name";
    EXPECT_EQ(focus->text(QAccessible::Value), QStringLiteral("CAJA"));

    dw->select_row(2, true);
    EXPECT_EQ(table->selectedRows(), QList<int>{1});
    EXPECT_TRUE(table->cellAt(1, 0)->tableCellInterface()->isSelected());
}

TEST_F(DwAccessibility, AFormShowsItsLabelsAndFields)
{
    show("d_prueba_ficha");
    dw->store().data().append_retrieved({"C001", "Distribuidora", "1234567-8", rt::Decimal::from_scaled(250000, 2), "S"});
    dw->store().set_row(1);
    dw->changed();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(dw->canvas());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->role(), QAccessible::Form);
    EXPECT_EQ(a->tableInterface(), nullptr);
    EXPECT_TRUE(children_of(a, QAccessible::StaticText).contains(QStringLiteral("Límite de crédito:")));
    EXPECT_EQ(children_of(a, QAccessible::PushButton), QStringList{"Guardar"});
    bool found = false;
    for (int i = 0; i < a->childCount(); ++i) {
        QAccessibleInterface* c = a->child(i);
        if (c->role() == QAccessible::Cell && c->text(QAccessible::Value) == QStringLiteral("2,500.00"))
            found = true;
        if (c->role() == QAccessible::Cell && c->text(QAccessible::Description) == QStringLiteral("activo")) {
            EXPECT_EQ(c->text(QAccessible::Value), QStringLiteral("Sí"));
        }
    }
    EXPECT_TRUE(found);
}
