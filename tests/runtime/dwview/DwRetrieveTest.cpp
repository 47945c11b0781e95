#include "runtime/dw/CuentasDatabase.h"

#include "dw/DwDefinition.h"
#include "dw/view/DataWindow.h"

namespace {

class DwRetrieve : public CuentasDatabase {};

} // namespace

TEST_F(DwRetrieve, ACancelledRetrieveLeavesNoHalfReport)
{
    rt::DataWindow dw;
    ASSERT_EQ(dw.set_dataobject(QStringLiteral("d_muestra_cuentas")), 1);
    dw.set_trans_object(tr.get());
    QList<int> ends;
    QList<rt::Args> errors;
    dw.set_script(QStringLiteral("retrieveend"), [&](const rt::Args& a) {
        ends.append(int(a.value(0).int_or(-1)));
        return rt::Value();
    });
    dw.set_script(QStringLiteral("dberror"), [&](const rt::Args& a) {
        errors.append(a);
        return rt::Value();
    });
    dw.set_script(QStringLiteral("retrieverow"), [&](const rt::Args& a) {
        if (a.value(0).int_or(0) == 2)
            dw.db_cancel();
        return rt::Value();
    });
    EXPECT_EQ(dw.retrieve({"E1"}), -1);
    EXPECT_EQ(dw.row_count(), 0);
    EXPECT_EQ(dw.get_row(), 0);
    EXPECT_TRUE(ends.isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << "a cancel is not a database error";

    dw.set_script(QStringLiteral("retrieverow"), [](const rt::Args&) { return rt::Value(); });
    EXPECT_EQ(dw.retrieve({"E1"}), 4);
    EXPECT_EQ(ends, QList<int>{4});
    EXPECT_EQ(dw.get_row(), 1);
    EXPECT_EQ(dw.page_count(), 1);

    // A database error reaches the holder's script through the control.
    EXPECT_EQ(dw.modify(QStringLiteral("datawindow.table.select='SELECT nada FROM ninguna'")), QString());
    EXPECT_EQ(dw.retrieve({"E1"}), -1);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_NE(errors[0].value(0).int_or(0), 0);
    EXPECT_EQ(dw.row_count(), 0);
}
