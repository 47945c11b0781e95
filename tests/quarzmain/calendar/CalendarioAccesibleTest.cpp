/*
 * Checks what the calendar's day cells, month title, date field and buttons report through
 * QAccessible, and that the reported state follows the selection.
 */
#include "CalendarioTest.h"

#include "calendar/u_ddcal_campo.h"
#include "calendar/u_ddcal_campo_edit.h"
#include "calendar/u_ddcal_texto.h"

#include <QAccessible>
#include <QScrollBar>
#include <QToolButton>

TEST_F(CalendarioTest, AccesibilidadDeCeldasYCampo)
{
    // March 2025 begins on a Saturday, in cell 7, so day 12 stands in cell 18 and cell 3 lies
    // before the first day.
    abrir_en(QDate(2025, 3, 12));
    QAccessibleInterface* dia = QAccessible::queryAccessibleInterface(&celda(18));
    ASSERT_NE(dia, nullptr);
    EXPECT_EQ(dia->text(QAccessible::Name), QStringLiteral("cell18"));
    EXPECT_EQ(dia->text(QAccessible::Value), QStringLiteral("12"));
    EXPECT_TRUE(dia->state().selectable);
    EXPECT_TRUE(dia->state().selected);

    QAccessibleInterface* vacia = QAccessible::queryAccessibleInterface(&celda(3));
    ASSERT_NE(vacia, nullptr);
    EXPECT_EQ(vacia->text(QAccessible::Value), QString());
    EXPECT_TRUE(vacia->state().invisible);

    QAccessibleInterface* titulo = QAccessible::queryAccessibleInterface(&objeto("st_month"));
    ASSERT_NE(titulo, nullptr);
    EXPECT_EQ(titulo->text(QAccessible::Value), QStringLiteral("Marzo 2025"));
    EXPECT_FALSE(titulo->state().selectable);

    tecla(Qt::Key_Right);
    // The interface was obtained before the key press, so it has to read the cell's present state
    // and not one kept from its creation.
    EXPECT_FALSE(dia->state().selected) << "the state follows the selection";
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(&celda(19))->state().selected);

    QAccessibleInterface* campo = QAccessible::queryAccessibleInterface(cal().dw_date()->edit());
    ASSERT_NE(campo, nullptr);
    EXPECT_EQ(campo->text(QAccessible::Name), QStringLiteral("Fecha"));
    EXPECT_EQ(campo->text(QAccessible::Value), QStringLiteral("13/03/2025"));

    // Only the presence of a name is required, not its wording. The casts give the different
    // widget classes one common type for the list.
    for (QWidget* w : {static_cast<QWidget*>(cal().p_prev1()), static_cast<QWidget*>(cal().p_next1()),
                       static_cast<QWidget*>(cal().p_ddlb()), static_cast<QWidget*>(cal().hsb())})
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).isEmpty()) << w->objectName().toStdString();
}
