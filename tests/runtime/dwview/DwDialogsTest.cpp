/*
 * Checks the sort and filter dialogs that a DataWindow opens when its criteria are set with a null
 * text. Each test works on the sample accounts, queues the user's replies in an `Answers` object
 * before calling `set_sort` or `set_filter`, and afterwards reads from it what was shown. Setting
 * criteria does not move any row: the tests call `sort` or `filter` and then compare the account
 * numbers in row order.
 */
#include "runtime/dw/CuentasSample.h"

#include "dw/view/DataWindow.h"
#include "testing/Answers.h"

#include <gtest/gtest.h>

namespace {

using Kind = rt::testing::Answers::Shown::Kind;

// The sample chart of accounts in a control, sorted by account.
class DwDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(dw.set_dataobject(QStringLiteral("d_muestra_cuentas")), 1);
        fill_cuentas(dw.store().data());
        dw.sort();
    }

    // The account number identifies a row, so this list shows both the order and which rows passed
    // the filter.
    QStringList accounts() const
    {
        QStringList out;
        for (int r = 1; r <= dw.row_count(); ++r)
            out += dw.get_item_string(r, u"id_cuenta");
        return out;
    }

    rt::DataWindow dw;
};

} // namespace

// SetSort with a null text: the dialog offers the control's columns with the criteria in
// force; OK puts the user's criteria in force.
TEST_F(DwDialogs, SortDialogSetsTheCriteriaTheUserChose)
{
    const QStringList by_account = {"1", "11", "1101", "1102", "2101"};
    ASSERT_EQ(accounts(), by_account);
    {
        // The block limits how long the scripted replies last; the calls after it run without any.
        rt::testing::Answers user;
        user.sort(QStringLiteral("nivel D, nombre A"));
        EXPECT_EQ(dw.set_sort(QString()), 1);
        ASSERT_EQ(user.shown().size(), 1);
        const auto& shown = user.shown()[0];
        EXPECT_EQ(shown.kind, Kind::Sort);
        EXPECT_EQ(shown.items, (QStringList{"id_cuenta", "nombre", "nivel", "saldo", "fecha", "activa"}));
        EXPECT_EQ(shown.text, QStringLiteral("id_cuenta A")) << "the criteria in force";
    }
    EXPECT_EQ(accounts(), by_account) << "the criteria go in; Sort applies them";
    dw.sort();
    // Accounts 1102, 1101 and 2101 share the deepest level, so their names decide the order among
    // them; then come level 2 with 11 and level 1 with 1.
    const QStringList by_level = {"1102", "1101", "2101", "11", "1"};
    EXPECT_EQ(accounts(), by_level);
    EXPECT_EQ(dw.describe(QStringLiteral("datawindow.table.sort")), QStringLiteral("nivel D, nombre A"));

    // An empty text still clears the criteria without a dialog.
    EXPECT_EQ(dw.set_sort(QStringLiteral("")), 1);
    EXPECT_EQ(dw.describe(QStringLiteral("datawindow.table.sort")), QStringLiteral("?"));
}

// SetFilter with a null text: the expression goes through the expression engine before it
// replaces the filter in force.
TEST_F(DwDialogs, FilterDialogChecksTheExpressionBeforeItIsInForce)
{
    {
        rt::testing::Answers user;
        user.filter(QStringLiteral("nivel = 3 and activa = 'S'"));
        EXPECT_EQ(dw.set_filter(QString()), 1);
        ASSERT_EQ(user.shown().size(), 1);
        EXPECT_EQ(user.shown()[0].kind, Kind::Filter);
        EXPECT_TRUE(user.shown()[0].items.contains(QStringLiteral("saldo")));
        EXPECT_EQ(user.shown()[0].text, QString());
    }
    dw.filter();
    EXPECT_EQ(accounts(), (QStringList{"1101", "1102"}));
    // Two of the five accounts pass; the other three are kept aside, which is why taking the
    // filter off below brings back five rows.
    EXPECT_EQ(dw.filtered_count(), 3);

    {
        rt::testing::Answers user;
        // This is OK pressed on an empty expression, not a cancel: the answer is 1 and the filter
        // goes.
        user.filter(QString());
        EXPECT_EQ(dw.set_filter(QString()), 1) << "an empty expression takes the filter off";
        EXPECT_EQ(user.shown()[0].text, QStringLiteral("nivel = 3 and activa = 'S'"));
    }
    dw.filter();
    EXPECT_EQ(dw.row_count(), 5);
}

// A cancelled dialog, or criteria the expression engine refuses (the user is told why), keep
// the criteria in force.
TEST_F(DwDialogs, CancelAndBadCriteriaKeepWhatIsInForce)
{
    ASSERT_EQ(dw.set_sort(QStringLiteral("nivel D, nombre A")), 1);
    ASSERT_EQ(dw.set_filter(QStringLiteral("activa = 'S'")), 1);
    dw.filter();
    dw.sort();
    // The filter drops 2101, and the other four keep the order of level down, then name up.
    const QStringList shown = {"1102", "1101", "11", "1"};
    ASSERT_EQ(accounts(), shown);
    // `answer` is what the setter must return: 0 when the user cancels, -1 when the criteria are
    // refused. A null `message` leaves the wording open, and then the number of boxes and the
    // title are what is checked.
    struct Case {
        const char* name;
        bool sort;
        const char* given; // null: the user cancels
        int answer;
        const char* message;
    } cases[] = {
        {"sort cancelled", true, nullptr, 0, nullptr},
        {"sort by an unknown column", true, "cuenta A", -1,
         "No se puede ordenar por «cuenta A»: posición 1: no existe la columna «cuenta»."},
        {"sort in a bad direction", true, "nivel X", -1, nullptr},
        {"filter cancelled", false, nullptr, 0, nullptr},
        {"filter on an unknown column", false, "cuenta = '1'", -1,
         "El filtro «cuenta = '1'» no vale: posición 1: no existe la columna «cuenta»."},
        {"filter that is no expression", false, "nivel = = 3", -1, nullptr},
        {"filter comparing a text with a number", false, "nombre > 3", -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::testing::Answers user;
        const QString given = QString::fromUtf8(c.given);
        if (c.sort && c.given)
            user.sort(given);
        else if (c.sort)
            user.cancel_sort();
        else if (c.given)
            user.filter(given);
        else
            user.cancel_filter();
        if (c.answer < 0)
            user.box(c.message ? QString::fromUtf8(c.message) : QString(), 1);
        EXPECT_EQ(c.sort ? dw.set_sort(QString()) : dw.set_filter(QString()), c.answer);
        if (c.answer < 0) {
            ASSERT_EQ(user.boxes().size(), 1);
            EXPECT_EQ(user.boxes()[0].title, c.sort ? QStringLiteral("Ordenar") : QStringLiteral("Filtrar"));
        }
        // One describe call asks for two properties, and the answers come back separated by a line
        // break.
        EXPECT_EQ(dw.describe(QStringLiteral("datawindow.table.sort datawindow.table.filter")),
                  QStringLiteral("nivel D, nombre A\nactiva = 'S'"));
        // Applying both again shows that the criteria still work, beyond their text being
        // unchanged.
        dw.filter();
        dw.sort();
        EXPECT_EQ(accounts(), shown);
    }
}
