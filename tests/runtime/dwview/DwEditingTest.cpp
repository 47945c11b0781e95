/*
 * Drives a DataWindow as a user does, with keys, clicks and typed text, and compares three things
 * that may differ: the text in the open edit, the value in the buffer and the position of the
 * focus. Typed text reaches the buffer only when it is accepted, by leaving the cell or by
 * `accept_text`, and a refusal leaves the buffer alone and normally keeps the focus in the cell.
 * Most tests share the grid that the fixture fills, and loops over cases put the old value back at
 * the end of each turn. Two tests call the conversion and the list search directly, without a
 * control.
 */
#include "DwViewFixture.h"

#include "dw/DwDefinition.h"
#include "dw/view/DwEditor.h"
#include "win/ComboSearch.h"
#include "testing/Answers.h"
#include "testing/User.h"
#include "win/MessageBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPixmap>

#include <functional>
#include <new>

using rt::Value;

namespace {

class DwEditing : public DwViewTest {
protected:
    // The definition is shown first, because the drop-down's own store is reached through the
    // control it creates. One test calls this again in a loop to start each case from fresh rows.
    void SetUp() override
    {
        show("d_prueba_grilla");
        add_deptos({{1, "Contabilidad"}, {2, "Compras"}, {3, "Ventas"}});
        fill_grilla();
    }

    // Departments of the drop-down list, before row `before` of it (0: at its end).
    void add_deptos(std::initializer_list<std::pair<int, const char*>> names, int before = 0)
    {
        rt::DataStore* deptos = dw->get_child(QStringLiteral("depto"));
        ASSERT_TRUE(deptos);
        // Each name is inserted before the same row, so a list given with `before` above 0 would
        // end up in reverse order; the calls that pass it give one name at a time. The store must
        // answer with the row where the new one went, as the two values are set there.
        for (auto [id, name] : names) {
            const int r = deptos->insert_row(before);
            deptos->set_item(r, u"id", std::int32_t(id));
            deptos->set_item(r, u"nombre", QString::fromUtf8(name));
        }
    }

    // Gives the stored value as text, not what the cell shows: "P" and not "Pasivo", "1234.50" and
    // not "1,234.50".
    QString item(int row, const char* column) const { return dw->get_item(row, QString::fromLatin1(column)).to_string(); }

    // Picks an item by the exact text shown. This changes the edit only: the value is stored when
    // the cell is left or its text accepted.
    void choose(const QString& shown)
    {
        auto* box = qobject_cast<QComboBox*>(dw->editor());
        ASSERT_TRUE(box) << "the current cell has no drop-down list";
        const int i = box->findText(shown);
        ASSERT_GE(i, 0) << shown.toStdString();
        box->setCurrentIndex(i);
    }
};

} // namespace

// The path follows the tab order nombre, tipo, monto, fecha, activo, depto. It goes through the
// first three in row 1, down with Enter to monto in row 2, and on to the end of that row. Each
// step depends on the focus left by the one before, so a step added in the middle shifts all that
// follow.
TEST_F(DwEditing, TypingTabAndEnterFillTheBufferThroughEveryEditStyle)
{
    EXPECT_EQ(dw->get_column_name(), QStringLiteral("nombre"));
    EXPECT_EQ(dw->get_text(), QStringLiteral("CAJA"));

    retype(QStringLiteral("caja chica"));
    EXPECT_EQ(dw->get_text(), QStringLiteral("CAJA CHICA")) << "edit.case upper";
    EXPECT_EQ(item(1, "nombre"), QStringLiteral("CAJA")) << "nothing reaches the buffer before the text is accepted";
    User::key(*dw, Qt::Key_Tab);
    EXPECT_EQ(item(1, "nombre"), QStringLiteral("CAJA CHICA"));
    EXPECT_EQ(dw->get_column_name(), QStringLiteral("tipo"));

    // Drop-down list of the code table: shows "Pasivo", stores "P".
    EXPECT_EQ(dw->get_text(), QStringLiteral("Activo"));
    choose(QStringLiteral("Pasivo"));
    User::key(*dw, Qt::Key_Tab);
    EXPECT_EQ(item(1, "tipo"), QStringLiteral("P"));

    // Amounts keep their exact decimals; Enter goes down the same column.
    EXPECT_EQ(dw->get_column_name(), QStringLiteral("monto"));
    // The column has two decimals, so "1,234.5" is stored as 1234.50; the type check makes sure
    // that it is a decimal and not a floating-point number.
    retype(QStringLiteral("1,234.5"));
    User::key(*dw, Qt::Key_Return);
    EXPECT_EQ(dw->get_item(1, u"monto").type(), Value::Type::Decimal);
    EXPECT_EQ(item(1, "monto"), QStringLiteral("1234.50"));
    EXPECT_EQ(dw->get_row(), 2);
    EXPECT_EQ(dw->get_column_name(), QStringLiteral("monto"));

    retype(QStringLiteral("7"));
    User::key(*dw, Qt::Key_Tab);
    EXPECT_EQ(item(2, "monto"), QStringLiteral("7.00"));

    // Edit mask dd/mm/yyyy: the digits fall into place.
    ASSERT_EQ(dw->get_column_name(), QStringLiteral("fecha"));
    retype(QStringLiteral("15032024"));
    EXPECT_EQ(dw->get_text(), QStringLiteral("15/03/2024"));
    User::key(*dw, Qt::Key_Tab);
    EXPECT_EQ(dw->get_item_date(2, u"fecha"), QDate(2024, 3, 15));

    // A check box has no edit: the space bar switches it.
    ASSERT_EQ(dw->get_column_name(), QStringLiteral("activo"));
    EXPECT_EQ(dw->editor(), nullptr);
    User::key(*dw, Qt::Key_Space);
    EXPECT_EQ(item(2, "activo"), QStringLiteral("S"));
    User::key(*dw, Qt::Key_Tab);

    // Drop-down DataWindow: shows the department's name, stores its id.
    ASSERT_EQ(dw->get_column_name(), QStringLiteral("depto"));
    EXPECT_EQ(dw->get_text(), QStringLiteral("Compras"));
    choose(QStringLiteral("Ventas"));
    User::key(*dw, Qt::Key_Tab);
    EXPECT_EQ(dw->get_item(2, u"depto").int_or(0), 3);

    // "clave" is out of the tab order and "codigo" is protected on stored rows: Tab goes on
    // to the next row's first column that can be edited.
    EXPECT_EQ(dw->get_row(), 3);
    EXPECT_EQ(dw->get_column_name(), QStringLiteral("nombre"));
    User::key(*dw, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(dw->get_row(), 2);
    EXPECT_EQ(dw->get_column_name(), QStringLiteral("depto"));

    // Rows 1 and 2 received values; row 3 was only visited, and a visit alone must not mark it as
    // modified.
    EXPECT_EQ(dw->get_item_status(1, {}), rt::DwRowStatus::DataModified);
    EXPECT_EQ(dw->get_item_status(3, {}), rt::DwRowStatus::NotModified);
    EXPECT_EQ(dw->modified_count(), 2);
}

// A closed list searches what is typed into it, spaces included: the space does not open the
// list halfway through a name and lose the rest.
TEST_F(DwEditing, ANameWithSpacesTypedIntoADropDownChoosesThatName)
{
    add_deptos({{4, "Ventas al exterior"}, {5, "Ventas al por mayor"}});
    // The search goes on however slowly the keys come.
    const int intervalo = QApplication::keyboardInputInterval();
    // A day in milliseconds. The interval belongs to the whole application, so the old one is put
    // back as soon as the typing is done, or later tests would search with it.
    QApplication::setKeyboardInputInterval(24 * 3600 * 1000);
    dw->set_column(QStringLiteral("depto"));
    ASSERT_TRUE(qobject_cast<QComboBox*>(dw->editor()));
    // Three names start with "Ventas", and two of them still match after "Ventas al "; only the
    // "p" singles one out. If a space ended the search, the rest would be taken as a new one.
    User::type(*dw, QStringLiteral("Ventas al por mayor"));
    QApplication::setKeyboardInputInterval(intervalo);
    EXPECT_EQ(dw->get_text(), QStringLiteral("Ventas al por mayor"));
    User::key(*dw, Qt::Key_Tab);
    EXPECT_EQ(dw->get_item(1, u"depto").int_or(0), 5);
}

// Amounts are read with "." before the decimals and "," between thousands in groups of three.
// What reads two ways, or does not fit the column, is refused as the cell is left, by the
// field's label and line, and stays typed for the user to correct.
TEST_F(DwEditing, AmountsAreReadTheGuatemalanWayOrRefusedByFieldAndLine)
{
    const QString comma = QStringLiteral("la coma separa los miles en grupos de tres cifras y el punto, los decimales (1,234.56)");
    // The pairs to compare: "1,500" style commas need groups of three, so "12,34" is refused,
    // while "1.500" is one and a half because a point never separates thousands. The column holds
    // 16 digits before the point and 2 after, so sixteen nines with ".99" still fit. "1.005" is
    // refused and not rounded.
    const struct {
        const char* typed;
        const char* stored; // null: refused
        QString why;         // of the refusal
    } cases[] = {
        {"1,234.56", "1234.56", {}},
        {"1234.56", "1234.56", {}},
        {" 12 ", "12.00", {}},
        {"1,234,567", "1234567.00", {}},
        {"1.5", "1.50", {}},
        {"1.500", "1.50", {}},
        {"9999999999999999.99", "9999999999999999.99", {}},
        {"12,34", nullptr, comma},
        {"1,2345", nullptr, comma},
        {"1234,567", nullptr, comma},
        {"1.234,56", nullptr, comma},
        {",5", nullptr, comma},
        {"1.005", nullptr, QStringLiteral("toma hasta 2 decimales")},
        {"12345678901234567890", nullptr, QStringLiteral("es demasiado grande: toma hasta 16 cifras antes del punto")},
        {"1-2", nullptr, {}},
    };
    dw->set_row(2);
    dw->set_column(QStringLiteral("monto"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromLatin1(c.typed);
        rt::testing::Answers user;
        // The box must be announced before the key that causes it. Its text quotes the typed value
        // without outer spaces and ends in a period, or in a colon and the reason when there is
        // one: "1-2" has no reason, "12,34" has the one about commas.
        if (!c.stored)
            user.box(QStringLiteral("El valor «%1» no es válido para «Monto» en la línea 2%2")
                         .arg(typed.trimmed(), c.why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": %1.").arg(c.why)),
                     1);
        retype(typed);
        User::key(*dw, Qt::Key_Tab);
        EXPECT_TRUE(user.all_used());
        if (c.stored) {
            EXPECT_EQ(item(2, "monto"), QString::fromLatin1(c.stored));
            EXPECT_EQ(dw->get_column_name(), QStringLiteral("fecha"));
            // An accepted value moves the focus on to fecha, so this step brings it back and both
            // branches meet again in monto.
            User::key(*dw, Qt::Key_Tab, Qt::ShiftModifier);
        } else {
            EXPECT_EQ(item(2, "monto"), QStringLiteral("25.00")) << "the old value stays in the buffer";
            EXPECT_EQ(dw->get_column_name(), QStringLiteral("monto")) << "the cell keeps the focus";
            EXPECT_EQ(dw->get_text(), typed) << "what was typed stays for the correction";
        }
        ASSERT_EQ(dw->get_column_name(), QStringLiteral("monto"));
        // Puts back 25.00 in the buffer and in the edit. Without the second step a refused text
        // would still be in the edit and `accept_text` would refuse it again.
        dw->set_item(2, u"monto", Value(rt::Decimal::from_scaled(2500, 2)));
        dw->set_text(QStringLiteral("25.00"));
        ASSERT_EQ(dw->accept_text(), 1);
    }
}

TEST_F(DwEditing, WholeNumberColumnsTakeNoDecimalsAndNothingPastTheirSize)
{
    // Builds a column from its type alone, which is all the conversion needs here; no control or
    // window takes part.
    auto column = [](const char* type) {
        rt::DwColumn c;
        EXPECT_TRUE(c.set_coltype(QString::fromLatin1(type)));
        return c;
    };
    // The long and int cases stand at or just past the limits of 32 and 16 bits. "3.00" is taken
    // by a whole-number column because its decimals are zero, while "1.5" is not. The digits
    // before the point shrink as the decimals grow: 16 with two decimals, 14 with four, so the 15
    // digits of the decimal(4) case are one too many.
    const struct {
        const char* type;
        const char* typed;
        bool taken;
        const char* why;
    } cases[] = {
        {"long", "2,147,483,647", true, ""},
        {"long", "2147483648", false, "es demasiado grande: toma de -2,147,483,648 a 2,147,483,647"},
        {"long", "-12", true, ""},
        {"long", "1.5", false, "no toma decimales"},
        {"long", "3.00", true, ""},
        {"int", "40000", false, "es demasiado grande: toma de -32,768 a 32,767"},
        {"decimal(0)", "12.5", false, "no toma decimales"},
        {"decimal(4)", "123456789012345.5", false, "es demasiado grande: toma hasta 14 cifras antes del punto"},
        {"decimal(1)", "0.25", false, "toma un decimal"},
        {"number", "12,3", false, "la coma separa los miles en grupos de tres cifras y el punto, los decimales (1,234.56)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.typed);
        Value v;
        QString why;
        EXPECT_EQ(rt::DwEditor::convert(column(c.type), QString::fromLatin1(c.typed), &v, &why), c.taken);
        // An accepted value must leave the reason empty, so the same comparison serves both
        // outcomes.
        EXPECT_EQ(why, QString::fromUtf8(c.why));
    }
}

// In a list's keyboard search the item of exactly the name typed wins over the ones that only
// start with it, then the shortest; case and accents do not count.
TEST(ComboSearch, TheExactNameWinsThenTheShortestThatStartsWithIt)
{
    const QStringList tipos = {"Factura de venta al contado", "Factura de compra", "Factura de venta",
                               "Depreciación", "Nota de crédito", "Nota de débito", "Nota"};
    // "Factura de" starts the first three names, and the shortest is row 2 with 16 letters and
    // spaces against 17 and 27. "Nota de" leaves out plain "Nota", and débito wins over crédito by
    // one letter. An empty search finds nothing, although every name starts with it.
    const struct {
        const char* typed;
        int row;
    } cases[] = {
        {"Factura de venta", 2},
        {"factura de VENTA", 2},
        {"Factura de venta al", 0},
        {"Factura de", 2},
        {"F", 2},
        {"Nota", 6},
        {"Nota de", 5},
        {"nota de debito", 5},
        {"DEPRECIACION", 3},
        {"Recibo", -1},
        {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(rt::ComboSearch::find(tipos, QString::fromUtf8(c.typed)), c.row);
    }
    EXPECT_EQ(rt::ComboSearch::find({"Caja", "caja"}, QStringLiteral("CAJA")), 0) << "among equals, the first";
}

TEST_F(DwEditing, TheNameTypedIntoADropDownIsTheOneChosenNotALongerOneListedBefore)
{
    // Contabilidad, Compras al contado, Compras, Depreciación acumulada, Depreciación, Ventas.
    add_deptos({{6, "Compras al contado"}}, 2);
    // Both go in before row 4, one after the other, so the second pushes the first down: the
    // longer name ends up listed before the shorter one, which is the order this test needs.
    add_deptos({{7, "Depreciación"}}, 4);
    add_deptos({{8, "Depreciación acumulada"}}, 4);
    const int intervalo = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(24 * 3600 * 1000);
    const struct {
        const char* typed;
        int id;
    } cases[] = {{"Compras", 2}, {"compras al", 6}, {"Ventas", 3}, {"depreciacion", 7}, {"Depreciacion acum", 8}};
    // In "Compras" and "depreciacion" the longer name comes first in the list and matches every
    // letter typed, so taking the first match would choose the wrong department. "compras al" and
    // "Depreciacion acum" show that the longer names can still be reached.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dw->set_row(1);
        // The search starts from Contabilidad, before the longer names.
        dw->set_item(1, u"depto", std::int32_t(1));
        dw->set_column(QStringLiteral("depto"));
        ASSERT_TRUE(qobject_cast<QComboBox*>(dw->editor())); // a new list each time: a new search
        User::type(*dw, QString::fromUtf8(c.typed));
        User::key(*dw, Qt::Key_Tab);
        EXPECT_EQ(dw->get_item(1, u"depto").int_or(0), c.id);
    }
    QApplication::setKeyboardInputInterval(intervalo);
}

TEST_F(DwEditing, BadValuesAreRefusedWithTheColumnsMessage)
{
    dw->set_column(QStringLiteral("monto"));
    {
        rt::testing::Answers user;
        // Three boxes are expected in this order: one for "abc", one when Enter tries to leave
        // "-5", and one more when `accept_text` tries the same text again.
        user.box(QStringLiteral("El valor «abc» no es válido para «Monto» en la línea 1."), 1)
            .box(QStringLiteral("El monto no puede ser negativo"), 1)
            .box(QStringLiteral("El monto no puede ser negativo"), 1);
        retype(QStringLiteral("abc"));
        User::key(*dw, Qt::Key_Tab);
        EXPECT_EQ(dw->get_column_name(), QStringLiteral("monto")) << "the focus stays on a refused value";
        EXPECT_EQ(dw->get_text(), QStringLiteral("abc"));
        retype(QStringLiteral("-5"));
        User::key(*dw, Qt::Key_Return);
        EXPECT_EQ(dw->get_row(), 1);
        EXPECT_EQ(dw->accept_text(), -1) << "asked again, refused again";
    }
    // Neither refused value may reach the buffer or mark the row as modified.
    EXPECT_EQ(item(1, "monto"), QStringLiteral("1500.00"));
    EXPECT_EQ(dw->modified_count(), 0);
}

TEST_F(DwEditing, TextTypedIntoADeletedRowGoesWithIt)
{
    // Deleting the middle row brings the next one into the current place; deleting the last
    // leaves the row before it current.
    const struct {
        int fila;
        int queda;
        const char* nombre;
    } casos[] = {{2, 2, "PROVEEDORES"}, {2, 1, "CAJA"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_EQ(dw->set_row(c.fila), 1);
        dw->set_column(QStringLiteral("nombre"));
        retype(QStringLiteral("TECLEADO"));
        EXPECT_EQ(dw->delete_row(c.fila), 1);
        EXPECT_EQ(dw->get_row(), c.queda);
        EXPECT_EQ(dw->get_text(), QString::fromLatin1(c.nombre)) << "the edit shows the row now current";
        // Accepting after the deletion is the real check: text left over from the deleted row
        // would be written into the row that took its place.
        EXPECT_EQ(dw->accept_text(), 1);
        EXPECT_EQ(item(c.queda, "nombre"), QString::fromLatin1(c.nombre));
        EXPECT_EQ(dw->modified_count(), 0) << "nothing typed reached another row";
    }
}

TEST_F(DwEditing, ItemChangedAndItemErrorAnswersDecideWhatHappens)
{
    // One answer for each of the two events, and what must follow. `edit_text` is compared only
    // when the focus stays in the cell, since otherwise the edit belongs to another column.
    struct Case {
        const char* name;
        int itemchanged;
        int itemerror;
        const char* typed;
        const char* stored;     // monto of row 1 afterwards
        const char* edit_text;  // the edit text left on row 1 (empty: the focus moved on)
        bool moved;
    };
    // Item-changed answers 0 to accept, 1 to refuse and keep the focus, 2 to refuse but let the
    // focus go. For "-3" the column's own rule fails, so item-error decides: 2 stores -3.00 all
    // the same, and 3 puts 1500.00 back and moves on. In the second case its answer of 1 also
    // keeps the message box away.
    const Case cases[] = {
        {"accepted", 0, 0, "20", "20.00", "", true},
        {"rejected, focus kept, quietly", 1, 1, "20", "1500.00", "20", false},
        {"rejected, old value back, focus moves", 2, 0, "20", "1500.00", "", true},
        {"rule broken, item-error takes it", 0, 2, "-3", "-3.00", "", true},
        {"rule broken, old value back", 0, 3, "-3", "1500.00", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts again from the original rows, since some cases store a new amount in row 1.
        SetUp();
        QList<rt::Args> changed, errors;
        dw->set_script(QStringLiteral("itemchanged"), [&](const rt::Args& a) {
            changed.append(a);
            return Value(std::int32_t(c.itemchanged));
        });
        dw->set_script(QStringLiteral("itemerror"), [&](const rt::Args& a) {
            errors.append(a);
            return Value(std::int32_t(c.itemerror));
        });
        dw->set_column(QStringLiteral("monto"));
        retype(QString::fromLatin1(c.typed));
        User::key(*dw, Qt::Key_Tab);
        EXPECT_EQ(item(1, "monto"), QString::fromLatin1(c.stored));
        EXPECT_EQ(dw->get_column_name() != QStringLiteral("monto"), c.moved);
        if (!c.moved) {
            EXPECT_EQ(dw->get_text(), QString::fromLatin1(c.edit_text));
        }
        if (!changed.isEmpty()) {
            // The arguments are the row, the column's name and the text as typed: "20", not the
            // "20.00" that is stored.
            EXPECT_EQ(changed[0].value(0).int_or(0), 1);
            EXPECT_EQ(changed[0].value(1).to_string(), QStringLiteral("monto"));
            EXPECT_EQ(changed[0].value(2).to_string(), QString::fromLatin1(c.typed));
        }
        // Item-error fires for a broken rule and after item-changed refused with 1.
        EXPECT_EQ(errors.size(), (c.itemchanged == 1 || QByteArray(c.typed).startsWith('-')) ? 1 : 0);
    }
}

// An amount that starts selected is replaced by the first key; without edit.autoselect the key
// lands before the shown value, however the user came into the cell.
TEST_F(DwEditing, AnAutoSelectEditIsReplacedByWhatIsTyped)
{
    const struct {
        const char* autoselect;
        bool by_click;
        const char* text;
    } cases[] = {
        {"no", false, "7"}, // entered by Tab: selected all the same
        {"yes", false, "7"},
        {"yes", true, "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.autoselect) + (c.by_click ? " click" : " tab"));
        // `modify` answers an empty text when the change was made, so any other answer stops the
        // test with its message.
        ASSERT_EQ(dw->modify(QStringLiteral("monto.edit.autoselect=%1").arg(QLatin1String(c.autoselect))), QString());
        if (c.by_click) {
            ASSERT_EQ(dw->set_column(QStringLiteral("nombre")), 1);
            User::click(*dw, 1, QStringLiteral("monto"));
        } else {
            // The column before monto in the tab order, so a single Tab comes into the amount. The
            // click case starts from another column too, since the cell has to be entered anew for
            // its text to be selected.
            ASSERT_EQ(dw->set_column(QStringLiteral("tipo")), 1);
            User::key(*dw, Qt::Key_Tab);
        }
        ASSERT_EQ(dw->get_column_name(), QStringLiteral("monto"));
        type(QStringLiteral("7"));
        EXPECT_EQ(dw->get_text(), QString::fromLatin1(c.text));
        // Gives the next case the same amount to replace; without it the "7" would already be
        // there and would prove nothing.
        dw->set_text(QStringLiteral("1500.00"));
        ASSERT_EQ(dw->accept_text(), 1);
    }
}

TEST_F(DwEditing, ProtectAndTabOrderKeepTheFocusOffLockedCells)
{
    EXPECT_EQ(dw->set_column(QStringLiteral("codigo")), -1) << "protected on a stored row";
    EXPECT_EQ(dw->set_column(QStringLiteral("clave")), -1) << "tab order 0";
    click_at(User::cell(*dw, 2, QStringLiteral("codigo")));
    EXPECT_EQ(dw->get_row(), 2);
    EXPECT_EQ(dw->get_column_name(), QStringLiteral("nombre")) << "a click on a locked cell moves the row only";

    // An insertion before row 0 adds the row at the end. Its codigo is open because protection
    // depends on the row being stored already, which is why row 1 refuses the same column above.
    const int row = dw->insert_row(0);
    ASSERT_EQ(dw->set_row(row), 1);
    EXPECT_EQ(dw->set_column(QStringLiteral("codigo")), 1) << "a new row's key can be typed";
    type(QStringLiteral("X9"));
    User::key(*dw, Qt::Key_Tab);
    EXPECT_EQ(item(row, "codigo"), QStringLiteral("X9"));
    EXPECT_EQ(item(row, "activo"), QStringLiteral("S")) << "initial value";
    // Accepting a typed value turns the new row into a new and modified one; the initial values
    // alone are not what this status stands for here.
    EXPECT_EQ(dw->get_item_status(row, {}), rt::DwRowStatus::NewModified);

    // The password column shows stars.
    dw->set_item(1, u"clave", "secreto");
    bool stars = false;
    // Looks at what the canvas draws and not at the buffer, which holds the real text: the seven
    // letters of "secreto" must be drawn as seven stars.
    for (const rt::DwPrimitive& p : dw->canvas()->shown_primitives())
        if (p.object == QLatin1String("clave") && p.row == 1)
            stars = p.text == QStringLiteral("*******");
    EXPECT_TRUE(stars);
}

// A display-only column of any edit style takes the focus, so the window knows the column the
// user is in, and nothing typed there reaches the buffer.
TEST_F(DwEditing, ADisplayOnlyColumnTakesTheFocusAndNothingTypedReachesIt)
{
    // One column for each kind of edit: plain text, a list of codes and a drop-down DataWindow.
    // The last two normally open a combo box, but display-only they must give a read-only line
    // edit, which the cast below checks.
    for (const char* columna : {"nombre", "tipo", "depto"}) {
        SCOPED_TRACE(columna);
        const QString nombre = QString::fromLatin1(columna);
        // Leaves the column first, so that the click really enters it and creates its edit with
        // the new setting.
        ASSERT_EQ(dw->set_column(QStringLiteral("fecha")), 1);
        ASSERT_EQ(dw->modify(nombre + QStringLiteral(".edit.displayonly='yes'")), QString());
        const QString antes = item(1, columna);
        click_at(User::cell(*dw, 1, QString::fromLatin1(columna)));
        EXPECT_EQ(dw->get_column_name(), nombre);
        auto* edit = qobject_cast<QLineEdit*>(dw->editor());
        ASSERT_TRUE(edit);
        EXPECT_TRUE(edit->isReadOnly());
        type(QStringLiteral("zz"));
        User::key(*dw, Qt::Key_Tab);
        EXPECT_EQ(item(1, columna), antes);
        // The status is asked for the column and not just the row, so that storing the same value
        // again would be noticed too.
        EXPECT_EQ(dw->get_item_status(1, nombre), rt::DwRowStatus::NotModified);
    }
}

// The first click of a double-click on a cell puts the edit over it, so the second lands on
// the edit: the control's double-click event fires all the same, for that cell.
TEST_F(DwEditing, ADoubleClickOnTheEditOfTheCurrentCellIsOneOnTheCell)
{
    QList<rt::Args> dobles;
    dw->set_script(QStringLiteral("doubleclicked"), [&](const rt::Args& a) {
        dobles.append(a);
        return Value();
    });
    click_at(User::cell(*dw, 2, QStringLiteral("nombre")));
    QWidget* edit = dw->editor();
    ASSERT_NE(edit, nullptr);
    // The double-click is sent to the edit itself, which covers the cell by now. The control has
    // to translate it to its own event, with the row as argument 2 and the column as argument 3.
    rt::testing::User::double_click(edit);
    ASSERT_EQ(dobles.size(), 1);
    EXPECT_EQ(dobles[0].value(2).int_or(0), 2);
    EXPECT_EQ(dobles[0].value(3).string_or(), QStringLiteral("nombre"));
}

TEST_F(DwEditing, ModifyOfThePasswordEditMasksOrShowsWhatIsBeingTyped)
{
    // The column has tab order 0 and would refuse the focus; a tab position of its own lets
    // `set_column` enter it.
    ASSERT_EQ(dw->modify(QStringLiteral("clave.tabsequence=80")), QString());
    ASSERT_EQ(dw->set_column(QStringLiteral("clave")), 1);
    type(QStringLiteral("abc"));
    auto* edit = qobject_cast<QLineEdit*>(dw->editor());
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    for (const auto& [setting, echo] : {std::pair{"no", QLineEdit::Normal}, std::pair{"yes", QLineEdit::Password}}) {
        SCOPED_TRACE(setting);
        ASSERT_EQ(dw->modify(QStringLiteral("clave.edit.password='%1'").arg(QLatin1String(setting))), QString());
        EXPECT_EQ(dw->describe(QStringLiteral("clave.edit.password")), QLatin1String(setting));
        // Compares the pointer: changing the setting must adjust the open edit, because a new one
        // would lose the text not yet accepted.
        EXPECT_EQ(dw->editor(), edit) << "the same edit stays, with the typed text";
        EXPECT_EQ(edit->echoMode(), echo);
        EXPECT_EQ(dw->get_text(), QStringLiteral("abc"));
    }
    EXPECT_EQ(dw->get_item(1, u"clave").is_null(), true) << "nothing accepted yet";
}

TEST_F(DwEditing, AButtonShowsThePictureItsFilenameNames)
{
    const QString picture = QDir(QDir::tempPath()).filePath(QStringLiteral("dw_boton_de_prueba.png"));
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    ASSERT_TRUE(pixmap.save(picture));
    // Finds the picture drawn for the button in row 1. The fallback text differs from an empty
    // one, so a button that is not drawn cannot pass for one drawn without a picture.
    auto shown = [&] {
        for (const rt::DwPrimitive& p : dw->canvas()->shown_primitives())
            if (p.object == QLatin1String("b_detalle") && p.row == 1)
                return p.picture;
        return QStringLiteral("(no se ve)");
    };
    EXPECT_EQ(shown(), QString());
    ASSERT_EQ(dw->modify(QStringLiteral("b_detalle.Filename='%1'").arg(picture)), QString());
    EXPECT_EQ(dw->describe(QStringLiteral("b_detalle.filename")), picture);
    EXPECT_EQ(shown(), picture);
    QFile::remove(picture);
}

TEST_F(DwEditing, ClicksButtonsAndKeysFireTheControlsEvents)
{
    QStringList heard;
    auto listen = [&](const char* event) {
        // The listener keeps `event` by value, since the loop variable changes while the scripts
        // live on. It writes the event's name and its arguments on one line, so the order of
        // events and their contents are compared together, and its empty answer objects to
        // nothing.
        dw->set_script(QString::fromLatin1(event), [&heard, event](const rt::Args& a) {
            QStringList parts{QString::fromLatin1(event)};
            for (const Value& v : a)
                parts += v.to_string();
            heard += parts.join(u' ');
            return Value();
        });
    };
    for (const char* e : {"rowfocuschanging", "rowfocuschanged", "itemfocuschanged", "buttonclicking", "buttonclicked",
                          "doubleclicked", "itemchanged"})
        listen(e);
    QList<rt::Args> clicks;
    // The pointer's position depends on the layout, so it is kept apart in `clicks` and only the
    // row and the object go into `heard`.
    dw->set_script(QStringLiteral("clicked"), [&](const rt::Args& a) {
        clicks.append(a);
        heard += QStringLiteral("clicked %1 %2").arg(a.value(2).to_string(), a.value(3).to_string());
        return Value();
    });

    // The order is part of the contract: the click is told first, then the row change is asked
    // about with the old and the new row, then confirmed, and the column's focus comes last.
    click_at(User::cell(*dw, 2, QStringLiteral("monto")));
    EXPECT_EQ(heard, (QStringList{"clicked 2 monto", "rowfocuschanging 1 2", "rowfocuschanged 2",
                                  "itemfocuschanged 2 monto"}));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_GT(clicks[0].value(0).int_or(0), 0) << "x in units";
    EXPECT_GT(clicks[0].value(1).int_or(0), 0) << "y in units";

    heard.clear();
    click_at(User::object(*dw, QStringLiteral("b_detalle"), 3));
    EXPECT_EQ(heard, (QStringList{"clicked 3 b_detalle", "buttonclicking 3 b_detalle", "buttonclicked 3 0 b_detalle"}));
    EXPECT_EQ(dw->get_row(), 2) << "a button does not move the focus";

    heard.clear();
    // A heading belongs to no row, so its click reports row 0.
    click_at(User::object(*dw, QStringLiteral("monto_t"), 0));
    click_at(User::cell(*dw, 1, QStringLiteral("nombre")), Qt::LeftButton, true);
    EXPECT_EQ(heard.first(), QStringLiteral("clicked 0 monto_t"));
    EXPECT_EQ(heard.last(), QStringLiteral("doubleclicked %1 %2 1 nombre")
                                .arg(clicks.last().value(0).to_string(), clicks.last().value(1).to_string()));

    // The check box switches with a click, through item-changed.
    heard.clear();
    click_at(User::cell(*dw, 2, QStringLiteral("activo")));
    EXPECT_TRUE(heard.contains(QStringLiteral("itemchanged 2 activo S"))) << heard.join(u'|').toStdString();
    EXPECT_EQ(dw->get_item_string(2, u"activo"), QStringLiteral("S"));

    // Refusals: a click answered 1 and a row change answered 1 keep the focus.
    dw->set_script(QStringLiteral("rowfocuschanging"), [](const rt::Args&) { return Value(std::int32_t(1)); });
    click_at(User::cell(*dw, 3, QStringLiteral("nombre")));
    EXPECT_EQ(dw->get_row(), 2);
    EXPECT_EQ(dw->set_row(3), -1);

    // Keys: the virtual-key code and the flags; answering 1 keeps Enter from moving.
    dw->set_script(QStringLiteral("rowfocuschanging"), [](const rt::Args&) { return Value(); });
    QList<rt::Args> keys;
    dw->set_script(QStringLiteral("key"), [&](const rt::Args& a) {
        keys.append(a);
        // 13 is the code of Enter, so that key alone is answered 1 and kept from moving; the Down
        // key after it still goes to row 3.
        return Value(std::int32_t(a.value(0).int_or(0) == 13 ? 1 : 0));
    });
    dw->set_column(QStringLiteral("nombre"));
    User::key(*dw, Qt::Key_F5);
    User::key(*dw, Qt::Key_2, Qt::ControlModifier);
    User::key(*dw, Qt::Key_Return);
    ASSERT_EQ(keys.size(), 3);
    EXPECT_EQ(keys[0].value(0).int_or(0), 116);
    EXPECT_EQ(keys[1].value(0).int_or(0), 50);
    EXPECT_EQ(keys[1].value(1).int_or(0), 2) << "control flag";
    EXPECT_EQ(dw->get_row(), 2);
    User::key(*dw, Qt::Key_Down);
    EXPECT_EQ(dw->get_row(), 3);
}

TEST_F(DwEditing, SelectionAndScrollingFollowTheRows)
{
    // Sixty rows added to the three of the fixture are more than one page can show, which the two
    // bounds on `last` below confirm before any scrolling is checked.
    for (int i = 0; i < 60; ++i) {
        const int r = dw->insert_row(0);
        dw->set_item(r, u"codigo", QStringLiteral("N%1").arg(i));
    }
    EXPECT_EQ(dw->row_count(), 63);
    EXPECT_EQ(dw->first_row_on_page(), 1);
    const int last = dw->last_row_on_page();
    EXPECT_GT(last, 3);
    EXPECT_LT(last, 63);

    EXPECT_EQ(dw->scroll_to_row(50), 1);
    EXPECT_EQ(dw->get_row(), 50);
    EXPECT_LE(dw->first_row_on_page(), 50);
    EXPECT_GE(dw->last_row_on_page(), 50);
    EXPECT_FALSE(dw->canvas()->cell_rect(50, 2).isEmpty()) << "the current row is in view";
    // A row past the end is not an error: the control goes to the last row, 63, and shows it at
    // the foot of the page.
    EXPECT_EQ(dw->scroll_to_row(9999999), 1);
    EXPECT_EQ(dw->get_row(), 63);
    EXPECT_EQ(dw->last_row_on_page(), 63);

    dw->select_row(5, true);
    dw->select_row(9, true);
    // The search starts after the row given: from 0 it finds 5, from 5 it finds 9, and from 9
    // nothing, which is answered with 0. Row 0 in `select_row` stands for all the rows.
    EXPECT_EQ(dw->get_selected_row(0), 5);
    EXPECT_EQ(dw->get_selected_row(5), 9);
    EXPECT_EQ(dw->get_selected_row(9), 0);
    dw->select_row(0, false);
    EXPECT_EQ(dw->get_selected_row(0), 0);
}

TEST_F(DwEditing, AKeyTheEditKeptDoesNotSwallowTheNextKeyOfTheControl)
{
    // Qt often builds one key event after another at the same address: a letter the edit kept
    // must not make a later Tab on the control look already dealt with.
    alignas(QKeyEvent) unsigned char lugar[sizeof(QKeyEvent)];
    const auto tecla = [&](QWidget* a, int k, const QString& texto) {
        // Builds each event in the same storage, so two in a row surely have the same address. An
        // object made this way has no delete, so its destructor is called by hand before the
        // storage is used again.
        auto* e = new (lugar) QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier, texto);
        QApplication::sendEvent(a, e);
        e->~QKeyEvent();
    };
    ASSERT_EQ(dw->get_column_name(), QStringLiteral("nombre"));
    tecla(dw->editor(), Qt::Key_X, QStringLiteral("x"));
    // Leaving the cell accepts the "x", and activo is a check box without an edit, so the Tab
    // below goes to the canvas itself.
    dw->set_column(QStringLiteral("activo"));
    ASSERT_EQ(dw->editor(), nullptr);
    tecla(dw->canvas(), Qt::Key_Tab, {});
    EXPECT_EQ(dw->get_column_name(), QStringLiteral("depto"));
    // The edit opens at the start of its text, so the letter went in front.
    EXPECT_EQ(item(1, "nombre"), QStringLiteral("XCAJA"));
}

TEST_F(DwEditing, AnEditOfSeveralLinesKeepsEnterAndTheArrowsAndStoresCrLf)
{
    // The definition has to be registered before `show` asks for it by name. The scrolling setting
    // of its column is what makes the edit one of several lines.
    rt::DwDefinition::register_source(QStringLiteral("d_prueba_lineas"), R"json({
        "name": "d_prueba_lineas", "style": "freeform",
        "columns": [ { "name": "texto", "type": "char(4000)", "edit": { "autovscroll": "yes" } } ],
        "bands": { "detail": { "height": 300 } },
        "objects": [ { "type": "column", "name": "texto", "x": 0, "y": 0, "width": 2000, "height": 300, "tabsequence": 10 } ]
    })json");
    show("d_prueba_lineas");
    dw->insert_row(0);
    dw->set_row(1);
    dw->set_column(QStringLiteral("texto"));
    dw->set_item(1, u"texto", QStringLiteral("uno\r\ndos"));
    auto* edit = qobject_cast<QPlainTextEdit*>(dw->editor());
    ASSERT_NE(edit, nullptr);
    // The edit separates its lines with a line feed alone, while the buffer and `get_text` use a
    // carriage return and a line feed. The conversion runs both ways, so the text that goes back
    // has no doubled or missing breaks.
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("uno\ndos"));
    edit->moveCursor(QTextCursor::End);
    User::key(*dw, Qt::Key_Return);
    type(QStringLiteral("tres"));
    // In an edit of one line this key would leave the cell and store the text; here it only moves
    // the caret, and the buffer keeps its two lines until `accept_text`.
    User::key(*dw, Qt::Key_Up);
    EXPECT_EQ(dw->get_text(), QStringLiteral("uno\r\ndos\r\ntres"));
    EXPECT_EQ(item(1, "texto"), QStringLiteral("uno\r\ndos")) << "Enter and the arrows stay in the edit";
    EXPECT_EQ(dw->accept_text(), 1);
    EXPECT_EQ(item(1, "texto"), QStringLiteral("uno\r\ndos\r\ntres"));

    // No object at all leaves the control empty.
    EXPECT_EQ(dw->set_dataobject(QString()), 1);
    EXPECT_EQ(dw->dataobject(), QString());
    EXPECT_EQ(dw->row_count(), 0);
    EXPECT_EQ(dw->describe(QStringLiteral("datawindow.column.count")), QStringLiteral("0"));
    EXPECT_EQ(dw->editor(), nullptr);
}

TEST_F(DwEditing, AnItemChosenWithTheMouseFromTheOpenListIsTheOneTaken)
{
    dw->set_column(QStringLiteral("tipo"));
    auto* box = qobject_cast<QComboBox*>(dw->editor());
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->currentText(), QStringLiteral("Activo"));

    User::click(box);
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(User::wait_until([list] { return list->isVisible(); }, 2000)) << "the list did not open";
    const int i = box->findText(QStringLiteral("Capital"));
    ASSERT_GE(i, 0);
    // The rectangle is in the coordinates of the list's viewport, which is why the pointer's moves
    // and clicks go to the viewport and not to the list.
    const QPoint at = list->visualRect(list->model()->index(i, 0)).center();
    // The pointer goes to the item first, as the user's does: until it has moved away from the
    // click that opened the list, a release is taken for the end of that click (however long
    // the wait, when the list's timer has not had its turn yet).
    User::hover(list->viewport(), at);
    User::click(list->viewport(), at);
    ASSERT_TRUE(User::wait_until([list] { return !list->isVisible(); }, 2000)) << "the list did not close";

    // The same edit must survive the opening and closing of its list; a new one would show the old
    // value and lose the choice before it is accepted as "C".
    EXPECT_EQ(dw->editor(), box) << "the edit of the cell stays the same";
    EXPECT_EQ(box->currentText(), QStringLiteral("Capital"));
    EXPECT_EQ(dw->get_text(), QStringLiteral("Capital"));
    EXPECT_EQ(dw->accept_text(), 1);
    EXPECT_EQ(item(1, "tipo"), QStringLiteral("C"));
}

// A cell entered by Tab, the arrows or the keyboard coming into the control has its text
// selected, so what is typed replaces it; a click puts the caret where it fell.
TEST_F(DwEditing, ACellEnteredByTheKeysIsReplacedByWhatIsTypedAndAClickPutsTheCaretWhereItFell)
{
    // Each case starts in `fila` and `columna`, and `entrar` must bring the focus to nombre in
    // `fila_entrada`. Typing "Zona" then tells the two states apart: over a selected text it
    // leaves "ZONA", and with the caret after CAJA it gives "CAJAZONA". The capitals come from the
    // column's edit.case.
    const struct {
        const char* caso;
        int fila;
        const char* columna;
        std::function<void()> entrar;
        int fila_entrada;
        const char* esperado;
    } casos[] = {
        {"Shift+Tab from the next cell", 1, "tipo", [&] { User::key(*dw, Qt::Key_Backtab, Qt::ShiftModifier); }, 1, "ZONA"},
        {"the down arrow", 1, "nombre", [&] { User::key(*dw, Qt::Key_Down); }, 2, "ZONA"},
        {"the up arrow", 2, "nombre", [&] { User::key(*dw, Qt::Key_Up); }, 1, "ZONA"},
        {"Tab into the control", 1, "nombre",
         [&] {
             dw->canvas()->clearFocus();
             // The focus is dropped and given back with the reason Qt uses for the Tab key, so the
             // control receives it as coming from the keyboard.
             dw->canvas()->setFocus(Qt::TabFocusReason);
         },
         1, "ZONA"},
        {"a click past the text", 1, "tipo", [&] { User::click(*dw, 1, QStringLiteral("nombre")); }, 1, "CAJAZONA"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ASSERT_EQ(dw->set_row(c.fila), 1);
        ASSERT_EQ(dw->set_column(QString::fromLatin1(c.columna)), 1);
        dw->canvas()->setFocus();
        c.entrar();
        ASSERT_EQ(dw->get_row(), c.fila_entrada);
        ASSERT_EQ(dw->get_column_name(), QStringLiteral("nombre"));
        const QString antes = dw->get_text();
        type(QStringLiteral("Zona"));
        EXPECT_EQ(dw->get_text(), QString::fromLatin1(c.esperado));
        // Puts back the text the cell had on entry, so each case finds the original names in rows
        // 1 and 2.
        dw->set_text(antes);
        ASSERT_EQ(dw->accept_text(), 1);
    }
}

// The window accepts what was typed before it asks (or the focus leaving for the question
// does); once the question is answered, what is typed goes on where the user left off.
TEST_F(DwEditing, WhatIsTypedAfterAQuestionGoesOnWhereTheCaretWas)
{
    // The two flags tell who accepts the text, the window's code or the loss of focus, and whether
    // a real box takes the focus. In each case the caret must come back after "SUR" with nothing
    // selected.
    const struct {
        const char* caso;
        bool acepta_antes; // the window's code accepts the text before it asks
        bool ventana;      // the question stands as a window of its own, answered by a key
    } casos[] = {
        {"accepted by the code, scripted answer", true, false},
        {"accepted by the code, a box over the control", true, true},
        {"accepted as the focus leaves for the box", false, true},
    };
    QWidget* ventana = dw->widget()->window();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ASSERT_EQ(dw->set_row(1), 1);
        ASSERT_EQ(dw->set_column(QStringLiteral("nombre")), 1);
        QApplication::setActiveWindow(ventana);
        dw->canvas()->setFocus();
        ASSERT_TRUE(User::wait_until([&] { return QApplication::focusWidget() == dw->editor(); }));
        // The caret goes to the end first, because entering the cell may leave the text selected
        // and " sur" would then replace CAJA.
        User::key(*dw, Qt::Key_End);
        type(QStringLiteral(" sur"));
        if (c.acepta_antes) {
            ASSERT_EQ(dw->accept_text(), 1);
        }
        {
            rt::testing::Answers user;
            // The reply 3 is the third button, Cancel. With a real box the function presses Escape
            // on it, which amounts to the same button but makes the focus leave the control and
            // return.
            if (c.ventana)
                user.box(QStringLiteral("¿Desea guardar?"), 3, [](QWidget* arriba) { User::system_key(arriba, Qt::Key_Escape); });
            else
                user.box(QStringLiteral("¿Desea guardar?"), 3);
            rt::message_box(QStringLiteral("Cuentas"), QStringLiteral("¿Desea guardar?"), rt::Icon::Question,
                            rt::Buttons::YesNoCancel);
        }
        QApplication::setActiveWindow(ventana); // as the window manager gives it back
        ASSERT_TRUE(User::wait_until([&] { return dw->editor() && QApplication::focusWidget() == dw->editor(); }));
        // The keys are given to the window and not to the edit, so the result depends on where the
        // focus came back. A text selected again on the way would leave only " NORTE".
        User::system_type(ventana, QStringLiteral(" norte"));
        EXPECT_EQ(dw->get_text(), QStringLiteral("CAJA SUR NORTE"));
        ASSERT_EQ(dw->accept_text(), 1);
        EXPECT_EQ(item(1, "nombre"), QStringLiteral("CAJA SUR NORTE"));
        dw->set_text(QStringLiteral("CAJA"));
        ASSERT_EQ(dw->accept_text(), 1);
    }
}

// A date refused by its check keeps the focus with its text selected: the correction typed
// replaces it and is taken.
TEST_F(DwEditing, ARefusedDateIsReplacedByTheCorrectionTypedAndTaken)
{
    // The first two corrections differ only in their slashes: the edit mask supplies them for
    // plain digits and must not double them when they are typed, so both give 05/12/2026.
    const struct {
        const char* caso;
        bool ventana; // the box stands over the control, answered by Enter
        const char* correccion;
    } casos[] = {
        {"scripted answer, digits only", false, "05122026"},
        {"scripted answer, with the slashes", false, "05/12/2026"},
        {"a box over the control, Enter", true, "05/12/2026"},
    };
    QWidget* ventana = dw->widget()->window();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ASSERT_EQ(dw->set_row(1), 1);
        ASSERT_EQ(dw->set_column(QStringLiteral("fecha")), 1);
        QApplication::setActiveWindow(ventana);
        dw->canvas()->setFocus();
        ASSERT_TRUE(User::wait_until([&] { return QApplication::focusWidget() == dw->editor(); }));
        // The mask turns the digits into 31/02/2026, which has the right form but is no date, so
        // the refusal comes when the cell is left and not while typing.
        retype(QStringLiteral("31022026"));
        {
            rt::testing::Answers user;
            const QString texto = QStringLiteral("El valor «31/02/2026» no es válido para «Fecha» en la línea 1.");
            if (c.ventana)
                user.box(texto, 1, [](QWidget* arriba) { User::system_key(arriba, Qt::Key_Return); });
            else
                user.box(texto, 1);
            User::key(*dw, Qt::Key_Tab);
            EXPECT_TRUE(user.all_used());
        }
        QApplication::setActiveWindow(ventana);
        ASSERT_EQ(dw->get_column_name(), QStringLiteral("fecha"));
        ASSERT_TRUE(User::wait_until([&] { return QApplication::focusWidget() == dw->editor(); }));
        // No reply is queued here: this object is only asked at the end whether a box came up, and
        // a correct date must not bring one.
        rt::testing::Answers nadie;
        User::system_type(ventana, QString::fromLatin1(c.correccion));
        EXPECT_EQ(dw->get_text(), QStringLiteral("05/12/2026"));
        User::system_key(ventana, Qt::Key_Tab);
        EXPECT_TRUE(nadie.shown().isEmpty()) << nadie.shown().value(0).text.toStdString();
        // The day comes before the month: 05/12/2026 is the fifth of December.
        EXPECT_EQ(dw->get_item_date(1, u"fecha"), QDate(2026, 12, 5));
    }
}
