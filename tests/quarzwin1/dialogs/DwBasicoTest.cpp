/*
 * Exercises a grid object directly, with no window around it: row and column access first, then
 * the modify and describe strings. The checks pin down the row numbers, which start at 1, and the
 * codes answered for bad rows, columns and expressions.
 */
#include "dialogs/u_dw_noticias.h"

#include <gtest/gtest.h>

namespace {

TEST(DwBasicoTest, FilasYColumnas)
{
    u_dw_noticias dw;
    EXPECT_EQ(dw.insert_row(0), 1);
    EXPECT_EQ(dw.insert_row(0), 2);
    EXPECT_EQ(dw.set_item(2, QStringLiteral("TEXTO"), QStringLiteral("segunda")), 1) << "columnas sin distinguir mayúsculas";
    // Pushes the row holding segunda from 2 to 3, where it is read below.
    EXPECT_EQ(dw.insert_row(1), 1) << "insertar antes de la fila 1";
    EXPECT_EQ(dw.row_count(), 3);
    EXPECT_EQ(dw.get_item_string(3, QStringLiteral("texto")), QStringLiteral("segunda"));
    EXPECT_TRUE(dw.get_item(1, QStringLiteral("texto")).is_null());
    EXPECT_TRUE(dw.get_item_string(1, QStringLiteral("texto")).isNull());
    EXPECT_EQ(dw.set_item(4, QStringLiteral("texto"), QStringLiteral("x")), -1);
    EXPECT_EQ(dw.set_item(1, QStringLiteral("no_existe"), QStringLiteral("x")), -1);
    EXPECT_EQ(dw.set_row(0), -1);
    EXPECT_EQ(dw.set_row(3), 1);
    EXPECT_EQ(dw.get_row(), 3);
}

TEST(DwBasicoTest, ModifyYDescribe)
{
    u_dw_noticias dw;
    EXPECT_EQ(dw.modify(QStringLiteral("texto.width='1040.4' grupo.width=\"300\"  descripcion.color=255")), QString());
    EXPECT_EQ(dw.describe(QStringLiteral("texto.width")), QStringLiteral("1040.4"));
    // The width comes out as a whole number, while describe keeps the text 1040.4 as it was given.
    EXPECT_EQ(dw.column_width(QStringLiteral("texto")), 1040);
    EXPECT_EQ(dw.column_width(QStringLiteral("grupo")), 300);
    EXPECT_EQ(dw.column_width(QStringLiteral("link")), -1);
    EXPECT_EQ(dw.describe(QStringLiteral("descripcion.color")), QStringLiteral("255"));
    // A known column without the property answers a question mark; an unknown column answers an
    // exclamation mark.
    EXPECT_EQ(dw.describe(QStringLiteral("link.color")), QStringLiteral("?"));
    EXPECT_EQ(dw.describe(QStringLiteral("otro.color")), QStringLiteral("!"));
    EXPECT_EQ(dw.modify(QStringLiteral("datawindow.color=12632256")), QString());
    // An unknown column, a missing value, an unclosed quote and a name without a dot each have to
    // give an error text.
    for (const char* mala : {"otro.width=3", "texto.width", "texto.width='3", "sinpunto=3"}) {
        SCOPED_TRACE(mala);
        EXPECT_FALSE(dw.modify(QString::fromLatin1(mala)).isEmpty());
    }
}

} // namespace
