/*
 * Reads DataWindow controls through Qt's accessibility interfaces, as a screen reader would. Each
 * test shows a definition, fills its rows, asks for the interface of the canvas and then checks
 * roles, names and values through its children or its table interface. Table rows count from 0
 * there, while the control's own rows count from 1. The last test goes the other way and presses a
 * button through its accessible action, expecting the control's event.
 */
#include "DwViewFixture.h"

#include <QAccessible>

namespace {

class DwAccessibility : public DwViewTest {};

// Collects the names of the direct children with the given role, in child order; a null child is
// passed over.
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
    // The name is looked for in order: the accessible name set on the widget, then the window's
    // title, then nothing. Each step here adds the stronger source and expects it to win.
    dw->widget()->setWindowTitle(QStringLiteral("Cuentas"));
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Cuentas")) << "unnamed, the grid takes its window's title";
    dw->widget()->setAccessibleName(QStringLiteral("Cuentas del grupo"));
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Cuentas del grupo"));
    QAccessibleTableInterface* table = a->tableInterface();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->columnCount(), 8);
    EXPECT_EQ(table->columnDescription(3), QStringLiteral("Monto"));

    // `name` is the heading expected as the cell's description and `value` the formatted text
    // expected as both its name and its value, so 1500 is read as "1,500.00" and a stored type
    // code as "Activo".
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
    // Three rows are 0 to 2, so row 3 is the first one past the end and must answer null, not a
    // cell.
    EXPECT_EQ(table->cellAt(3, 0), nullptr);
    // A blank cell is read by its column rather than not at all.
    QAccessibleInterface* blank = table->cellAt(1, 4);
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->text(QAccessible::Value), QString());
    EXPECT_EQ(blank->text(QAccessible::Name), QStringLiteral("Fecha"));

    // What is shown: headings as labels, the row buttons as push buttons, the edit as focus.
    EXPECT_TRUE(children_of(a, QAccessible::StaticText).contains(QStringLiteral("Código")));
    EXPECT_EQ(children_of(a, QAccessible::PushButton), (QStringList{"Detalle", "Detalle", "Detalle"}));
    EXPECT_EQ(children_of(a, QAccessible::Cell).size(), 3 * 8);
    QAccessibleInterface* focus = a->focusChild();
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->text(QAccessible::Name), QStringLiteral("Nombre")) << "the column's heading, not its name";
    EXPECT_EQ(focus->text(QAccessible::Value), QStringLiteral("CAJA"));

    // Row 2 of the control is row 1 of the table.
    dw->select_row(2, true);
    EXPECT_EQ(table->selectedRows(), QList<int>{1});
    EXPECT_TRUE(table->cellAt(1, 0)->tableCellInterface()->isSelected());
}

TEST_F(DwAccessibility, AFormShowsItsLabelsAndFields)
{
    show("d_prueba_ficha");
    // The values follow the order of the definition's columns. 250000 with two decimals is
    // 2500.00, shown as "2,500.00", and the stored "S" must be read as the "Sí" the user sees.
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

// A ledger's table reads every column it shows, its running balance too, in rows on screen
// and below it alike.
TEST_F(DwAccessibility, ALedgerReadsItsRunningBalance)
{
    show("d_movimiento_una_sola_cuenta", 900, 120);
    auto money = [](long long cents) { return rt::Value(rt::Decimal::from_scaled(cents, 2)); };
    const int filas = 30;
    // The remainder keeps every date inside January: row 27 falls on the 28th and row 28 starts
    // again on the 1st.
    for (int i = 0; i < filas; ++i)
        dw->store().data().append_retrieved({std::int32_t(1), std::int32_t(i), "Enero", QDate(2024, 1, 1 + i % 28),
                                             QStringLiteral("D-%1").arg(i), std::int32_t(1), "1101", "Caja", "Movimiento",
                                             money(10000), money(0), money(10000)});
    dw->store().set_row(1);
    dw->changed();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(dw->canvas());
    ASSERT_TRUE(a && a->tableInterface());
    QAccessibleTableInterface* table = a->tableInterface();
    QStringList encabezados;
    for (int c = 0; c < table->columnCount(); ++c)
        encabezados << table->columnDescription(c);
    EXPECT_EQ(encabezados, (QStringList{"Fecha", "Documento", "Cuenta", "Descripción", "Debe", "Haber", "Saldo"}));
    const int saldo = int(encabezados.indexOf(QStringLiteral("Saldo")));
    // Each row adds a debit of 100.00 and no credit, so the balance of table row n is (n + 1)
    // times 100.00: row 0 gives 100.00, row 1 gives 200.00 and row 29 gives 3,000.00. The last one
    // shows that a row out of view still counts all the rows above it.
    const struct {
        int fila;
        const char* saldo;
    } casos[] = {{0, "100.00"}, {1, "200.00"}, {filas - 1, "3,000.00"}};
    for (const auto& c : casos) {
        QAccessibleInterface* cell = table->cellAt(c.fila, saldo);
        ASSERT_TRUE(cell) << c.fila;
        EXPECT_EQ(cell->text(QAccessible::Description), QStringLiteral("Saldo"));
        EXPECT_EQ(cell->text(QAccessible::Value), QString::fromUtf8(c.saldo)) << c.fila;
        EXPECT_EQ(cell->tableCellInterface()->columnIndex(), saldo);
    }
    // The children are checked apart from the table, because `cellAt` also answers for rows that
    // are not on screen.
    EXPECT_TRUE(children_of(a, QAccessible::Cell).contains(QStringLiteral("100.00"))) << "the balances on screen";
}

// A button of a form is pressed by a screen reader as the mouse presses it.
TEST_F(DwAccessibility, AButtonIsPressedThroughItsAction)
{
    show("d_prueba_grilla");
    fill_grilla();
    QStringList pulsados;
    // Argument 0 is the row and argument 2 the button's name, so a press in the second row is
    // recorded as "2 b_detalle".
    dw->set_script(QStringLiteral("buttonclicked"), [&](const rt::Args& args) {
        pulsados << QStringLiteral("%1 %2").arg(args.value(0).int_or(0)).arg(args.value(2).string_or());
        return rt::Value();
    });
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(dw->canvas());
    ASSERT_TRUE(a);
    QList<QAccessibleInterface*> botones;
    for (int i = 0; i < a->childCount(); ++i)
        if (QAccessibleInterface* c = a->child(i); c && c->role() == QAccessible::PushButton)
            botones << c;
    ASSERT_EQ(botones.size(), 3);
    // The buttons come in row order, so index 1 is the one in the control's row 2.
    ASSERT_TRUE(botones[1]->actionInterface());
    EXPECT_EQ(botones[1]->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    botones[1]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The wait leaves room for the press to be delivered after `doAction` has returned.
    ASSERT_TRUE(User::wait_until([&] { return !pulsados.isEmpty(); }));
    EXPECT_EQ(pulsados, QStringList{"2 b_detalle"});
    // The interfaces obtained earlier are asked again after the change: state and actions have to
    // follow the control and not what it was when they were created.
    dw->canvas()->setEnabled(false);
    EXPECT_TRUE(botones[0]->actionInterface()->actionNames().isEmpty()) << "a disabled control is not pressed";
    EXPECT_TRUE(botones[0]->state().disabled);
}
