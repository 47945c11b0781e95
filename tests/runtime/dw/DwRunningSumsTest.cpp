#include "core/Decimal.h"
#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"
#include "dw/DwRowsContext.h"
#include "dw/expr/Expression.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const char* const k_movimientos = R"json({
  "name": "d_movimientos", "style": "tabular",
  "columns": [ { "name": "cuenta", "type": "char(20)" }, { "name": "monto", "type": "decimal(2)" } ],
  "bands": { "header": { "height": 80 }, "detail": { "height": 100 } },
  "groups": [ { "by": [ "cuenta" ] } ],
  "objects": []
})json";

// The primary rows, counting the amounts an evaluation reads.
class Lecturas : public rt::DwRowsContext {
public:
    explicit Lecturas(const rt::DwBuffer& data) : DwRowsContext(data, data.ids(rt::DwBufferKind::Primary)) {}
    rt::Value item(int row, int column) const override
    {
        montos += column == 1;
        return DwRowsContext::item(row, column);
    }
    mutable int montos = 0;
};

class DwRunningSums : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        def = rt::DwDefinition::from_json(QByteArray(k_movimientos), &error);
        ASSERT_TRUE(def) << error.toStdString();
        buffer = std::make_unique<rt::DwBuffer>(def);
        // A short account, then a long one: one cent, two cents, ... a row.
        append(QStringLiteral("1101"), 10);
        append(QStringLiteral("1102"), 20000);
    }
    void append(const QString& cuenta, int rows)
    {
        for (int i = 1; i <= rows; ++i)
            buffer->append_retrieved({cuenta, rt::Value(rt::Decimal::from_scaled(i, 2))});
    }
    // The expression at `row` in a context of its own (as each paint makes one), and the
    // amounts it read.
    std::pair<double, int> at(const rt::Expression& e, int row) const
    {
        const Lecturas ctx(*buffer);
        const rt::Value v = e.evaluate(ctx, row);
        return {v.to_double().value_or(-1), ctx.montos};
    }
    // 1 + 2 + ... + n cents.
    static double cents(int n) { return double(n) * (n + 1) / 2 / 100; }

    std::shared_ptr<rt::DwDefinition> def;
    std::unique_ptr<rt::DwBuffer> buffer;
};

} // namespace

// A running sum deep in a long group is summed from its start once; the next context starts
// from the nearest sum kept, also after rows were appended (as a report's arrive), and a change
// of the rows before it is summed anew.
TEST_F(DwRunningSums, ADeepRowSumsFromTheNearestSumKeptUntilTheRowsChange)
{
    rt::Expression e(QStringLiteral("cumulativesum(monto for group 1)"));
    ASSERT_TRUE(e.prepare(*def)) << e.error().text().toStdString();
    const int deep = 10 + 15000;

    auto [sum, read] = at(e, deep);
    EXPECT_DOUBLE_EQ(sum, cents(15000));
    EXPECT_GE(read, 15000) << "the first time the group is summed from its start";
    std::tie(sum, read) = at(e, deep);
    EXPECT_DOUBLE_EQ(sum, cents(15000));
    EXPECT_LT(read, 300) << "again, from the nearest sum kept";
    EXPECT_DOUBLE_EQ(at(e, 10).first, cents(10)) << "the short account's own";

    buffer->append_retrieved({QStringLiteral("1102"), rt::Value(rt::Decimal::from_scaled(20001, 2))});
    std::tie(sum, read) = at(e, deep);
    EXPECT_DOUBLE_EQ(sum, cents(15000));
    EXPECT_LT(read, 300) << "rows appended keep the sums before them";
    EXPECT_DOUBLE_EQ(at(e, 10 + 20001).first, cents(20001));

    ASSERT_EQ(buffer->set_item(11, 1, rt::Value(rt::Decimal::from_scaled(101, 2))), 1); // 0.01 becomes 1.01
    std::tie(sum, read) = at(e, deep);
    EXPECT_DOUBLE_EQ(sum, cents(15000) + 1);
    EXPECT_GE(read, 15000) << "a change of a row before it is summed anew";

    // A sum of what is not the row's items alone is never kept beyond its context.
    rt::Expression f(QStringLiteral("cumulativesum(abs(monto) for group 1)"));
    ASSERT_TRUE(f.prepare(*def)) << f.error().text().toStdString();
    at(f, deep);
    std::tie(sum, read) = at(f, deep);
    EXPECT_DOUBLE_EQ(sum, cents(15000) + 1);
    EXPECT_GE(read, 15000);
}
