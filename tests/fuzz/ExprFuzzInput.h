/*
 * Feeds one text to the expression parser and checks that error positions lie within it and that
 * printing is stable, then prepares and evaluates it over a small fixed table. Rows plays both the
 * scope that names columns and the context that supplies values. Evaluation and sort parsing have
 * their results ignored: there the input only has to get through without a crash.
 */
#pragma once

// One input of the expression fuzzer, shared by the libFuzzer target (expr_fuzz.cpp) and the
// test that replays the kept corpus. Answers "" when everything held, else what broke.

#include "dw/expr/ExprContext.h"
#include "dw/expr/ExprParser.h"
#include "dw/expr/ExprScope.h"
#include "dw/expr/Expression.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace fuzz {

class Rows : public rt::ExprScope, public rt::ExprContext {
public:
    Rows()
    {
        // The rows mix ordinary values with an empty text, a null number, a null date, a tilde and
        // quote in text, and a number of scale 30.
        rows = {
            {"1101", rt::Decimal::from_scaled(10050, 2), QDate(2024, 1, 31), std::int32_t(1)},
            {"", rt::Value(), QDate(2024, 2, 29), std::int32_t(1)},
            {"x~'y", rt::Decimal::from_scaled(-1, 30), rt::Value(), std::int32_t(2)},
        };
    }
    int column_index(QStringView name) const override
    {
        static const QStringList names = {"a", "b", "c", "d"};
        for (int i = 0; i < names.size(); ++i)
            if (name.compare(names[i], Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    rt::ExprType column_type(int index) const override
    {
        static const rt::ExprType types[] = {rt::ExprType::String, rt::ExprType::Number, rt::ExprType::Date,
                                             rt::ExprType::Number};
        // Unchecked: the index must be 0 to 3, as column_index gives for a known name, never its
        // -1.
        return types[index];
    }
    int group_count() const override { return 1; }
    int row_count() const override { return int(rows.size()); }
    rt::Value item(int row, int column) const override
    {
        // Rows count from 1, so 0 and 4 give a null instead of reaching outside the list.
        return row >= 1 && row <= rows.size() ? rows[row - 1][column] : null_value();
    }
    int current_row() const override { return 2; }
    bool is_selected(int row) const override { return row == 1; }
    // Matches column d, which holds 1, 1, 2: rows 1 and 2 form one group and row 3 another. Any
    // other row gets the first group.
    std::pair<int, int> group_range(int, int row) const override { return row == 3 ? std::pair{3, 3} : std::pair{1, 2}; }

    QList<QList<rt::Value>> rows;
};

inline QString run_expression_input(const QString& text)
{
    rt::Expression e(text);
    if (e.has_parse_error()) {
        // A position equal to the length is valid, as for an error found at the end: 3 in a text
        // of 3 characters.
        if (e.error().position < 0 || e.error().position > text.size() || e.error().message.isEmpty())
            return QStringLiteral("error sin posición válida: ") + e.error().text();
    } else {
        // What dump() prints must parse back to the same print.
        const QString printed = e.dump();
        const rt::Expression again(printed);
        if (again.has_parse_error())
            return QStringLiteral("«%1» no vuelve a leerse: %2").arg(printed, again.error().text());
        if (again.dump() != printed)
            return QStringLiteral("«%1» se lee como «%2»").arg(printed, again.dump());
        const Rows rows;
        if (e.prepare(rows)) {
            // Runs from 0 to 4 for three rows, so one row before the first and one after the last
            // are evaluated too.
            for (int r = 0; r <= rows.row_count() + 1; ++r) {
                e.evaluate(rows, r);
                e.evaluate_true(rows, r);
            }
        } else if (e.error().position < 0 || e.error().position > text.size()) {
            // Failing to prepare is a normal outcome for a parsed text; only a position outside
            // the text counts as broken.
            return QStringLiteral("error de preparación sin posición válida: ") + e.error().text();
        }
        e.referenced_columns();
    }
    rt::ExprParser sort(text);
    sort.parse_sort();
    return {};
}

} // namespace fuzz
