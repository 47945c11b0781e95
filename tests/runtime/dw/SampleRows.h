/*
 * Serves one small in-memory table as everything an expression asks for: names and types while it
 * is prepared, then values, the current row and group ranges while it is evaluated. `eval` joins
 * the two steps by passing the same object to both. Rows count from 1 for callers and from 0 in
 * the list, while columns count from 0 throughout.
 */
#pragma once

#include "core/Value.h"
#include "dw/expr/ExprContext.h"
#include "dw/expr/ExprScope.h"
#include "dw/expr/Expression.h"

#include <QDate>
#include <QList>
#include <QStringList>

// The sample rows the function table's examples are written against (see ExprFunction.h):
// columns cuenta, monto, fecha, grupo; group 1 breaks on grupo; row 2 is current, row 3 is new
// and selected.
class SampleRows : public rt::ExprScope, public rt::ExprContext {
public:
    SampleRows()
    {
        names = {"cuenta", "monto", "fecha", "grupo"};
        types = {rt::ExprType::String, rt::ExprType::Number, rt::ExprType::Date, rt::ExprType::String};
        rows = {
            {"1101", rt::Decimal::from_scaled(10050, 2), QDate(2024, 1, 31), "A"},
            {"1102", rt::Value(), QDate(2024, 2, 29), "A"},
            {"2101", rt::Decimal(25), rt::Value(), "B"},
        };
    }

    int column_index(QStringView name) const override
    {
        for (int i = 0; i < names.size(); ++i)
            if (name.compare(names[i], Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    rt::ExprType column_type(int index) const override { return types[index]; }
    int group_count() const override { return 1; }

    int row_count() const override { return int(rows.size()); }
    // A row outside the table answers a null instead of failing; the column is not checked, so it
    // must come from `column_index`.
    rt::Value item(int row, int column) const override
    {
        if (row < 1 || row > rows.size())
            return null_value();
        return rows[row - 1][column];
    }
    int current_row() const override { return 2; }
    bool is_selected(int row) const override { return row == 3; }
    bool is_row_new(int row) const override { return row == 3; }
    // Walks outwards from the row while grupo stays the same. As rows count from 1, rows[first -
    // 2] is the row before `first` and rows[last] the one after `last`: row 1 gives {1, 2}, row 3
    // gives {3, 3}, and a row out of range gives the empty {1, 0}.
    std::pair<int, int> group_range(int, int row) const override
    {
        if (row < 1 || row > rows.size())
            return {1, 0};
        int first = row, last = row;
        const QString g = rows[row - 1][3].to_string();
        while (first > 1 && rows[first - 2][3].to_string() == g)
            --first;
        while (last < rows.size() && rows[last][3].to_string() == g)
            ++last;
        return {first, last};
    }

    QString describe(const QString& request) const override
    {
        return request == QLatin1String("datawindow.column.count") ? QString::number(names.size()) : QStringLiteral("!");
    }

    // Parses, prepares and evaluates `text` at `row`; the answer's text, "null", or "error: ..."
    QString eval(const QString& text, int row = 1) const
    {
        rt::Expression e(text);
        if (!e.prepare(*this))
            return QStringLiteral("error: ") + e.error().text();
        const rt::Value v = e.evaluate(*this, row);
        return v.is_null() ? QStringLiteral("null") : v.to_string();
    }

    QStringList names;
    QList<rt::ExprType> types;
    QList<QList<rt::Value>> rows;
};
