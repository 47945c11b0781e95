#include "runtime/dw/CuentasDatabase.h"

#include "dw/DwDefinition.h"
#include "dw/view/DataWindow.h"
#include "testing/Answers.h"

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

// A retrieve short of arguments asks for the missing ones by name and type, filled with what
// they had last; a cancel or a value of the wrong type leaves the rows as they were.
TEST_F(DwRetrieve, MissingArgumentsAreAskedFor)
{
    auto def = rt::DwDefinition::load(QStringLiteral("d_muestra_cuentas"));
    ASSERT_TRUE(def);
    def->select = QStringLiteral("SELECT id_cuenta, nombre, nivel, saldo, fecha, activa FROM cuentas "
                                 "WHERE idf_empresa = :empresa AND fecha >= :desde");
    def->arguments.append({QStringLiteral("desde"), QStringLiteral("date")});
    rt::DataWindow dw;
    ASSERT_EQ(dw.create(def), 1);
    dw.set_trans_object(tr.get());
    int ends = 0;
    dw.set_script(QStringLiteral("retrieveend"), [&](const rt::Args&) {
        ++ends;
        return rt::Value();
    });
    using Shown = rt::testing::Answers::Shown;
    {
        rt::testing::Answers user;
        user.arguments({"E1", "01/01/2024"});
        EXPECT_EQ(dw.retrieve(), 2);
        ASSERT_EQ(user.shown().size(), 1);
        EXPECT_EQ(user.shown()[0].kind, Shown::Kind::Arguments);
        EXPECT_EQ(user.shown()[0].items, (QStringList{"empresa (string)", "desde (date)"}));
        EXPECT_EQ(user.shown()[0].values, (QStringList{"", ""}));
    }
    struct Case {
        const char* name;
        rt::Args given;
        QStringList typed; // empty: the user cancels
        QStringList asked, prefilled;
        int answer;
        const char* message;
    } cases[] = {
        {"cancelled", {}, {}, {"empresa (string)", "desde (date)"}, {"E1", "01/01/2024"}, -1, nullptr},
        {"not a date", {}, {"E1", "ayer"}, {"empresa (string)", "desde (date)"}, {"E1", "01/01/2024"}, -1,
         "«ayer» no es un valor válido para el argumento «desde» (date)."},
        {"only the missing one", {"E1"}, {"31/12/2023"}, {"desde (date)"}, {"01/01/2024"}, 3, nullptr},
        {"last values are the last given", {}, {"E2", "01/01/2024"}, {"empresa (string)", "desde (date)"},
         {"E1", "31/12/2023"}, 1, nullptr},
    };
    int rows = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::testing::Answers user;
        if (c.typed.isEmpty())
            user.cancel_arguments();
        else
            user.arguments(c.typed);
        if (c.message)
            user.box(QString::fromUtf8(c.message), 1);
        const int before = ends;
        EXPECT_EQ(dw.retrieve(c.given), c.answer);
        ASSERT_FALSE(user.shown().isEmpty());
        EXPECT_EQ(user.shown()[0].items, c.asked);
        EXPECT_EQ(user.shown()[0].values, c.prefilled);
        if (c.answer >= 0)
            rows = c.answer;
        EXPECT_EQ(dw.row_count(), rows) << "a refused prompt keeps the rows";
        EXPECT_EQ(ends - before, c.answer >= 0 ? 1 : 0);
    }

    // Every argument given: no prompt.
    EXPECT_EQ(dw.retrieve({"E1", QDate(2024, 1, 1)}), 2);

    // A window's own parameter window in the prompt's place.
    QList<QStringList> asked;
    dw.set_argument_prompt([&](const QList<rt::DwDefinition::Argument>& missing, const rt::Args& last) -> std::optional<rt::Args> {
        QStringList names;
        for (const auto& a : missing)
            names += a.name + u'=' + last.value(names.size()).to_string();
        asked += names;
        if (asked.size() > 1)
            return std::nullopt;
        return rt::Args{"E2", QDate(2024, 1, 1)};
    });
    EXPECT_EQ(dw.retrieve(), 1);
    EXPECT_EQ(dw.get_item_string(1, u"id_cuenta"), QStringLiteral("2101"));
    EXPECT_EQ(dw.retrieve(), -1);
    EXPECT_EQ(dw.row_count(), 1);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], (QStringList{"empresa=E1", "desde=2024-01-01"}));
    EXPECT_EQ(asked[1], (QStringList{"empresa=E2", "desde=2024-01-01"}));
}
