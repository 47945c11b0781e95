#pragma once

#include "core/Value.h"
#include "dw/expr/ExprType.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace rt {

class ExprContext;
class ExprNode;

// A built-in function of the expression language: one row of the function table, with its
// name, arity, implementation and examples. The examples are the language's documentation;
// one test evaluates every one of them, so they cannot drift from the code.
//
// Examples are evaluated at their row of these sample rows (columns cuenta, monto, fecha, grupo;
// group 1 breaks on grupo):
//   1: '1101', 100.50, 2024-01-31, 'A'
//   2: '1102', null,   2024-02-29, 'A'
//   3: '2101', 25,     null,       'B'
// The expected result is the value's text (Value::to_string), or "null" for a null value.
class ExprFunction {
public:
    struct Call {
        const ExprNode& node;
        const ExprContext& ctx;
        int row;
        int count() const;
        Value arg(int i) const;
    };
    using Impl = Value (*)(const Call&);

    struct Example {
        const char* expression;
        const char* result;
        int row = 1;
    };

    const char* name;
    int min_args;
    int max_args;
    ExprType result;
    bool pure;      // depends on its arguments only: folded when they are constants
    bool aggregate; // runs over a range of rows and takes "for all | group n | page"
    Impl impl;
    std::vector<Example> examples;

    static const ExprFunction* find(QStringView name);
    static const std::vector<ExprFunction>& all();
};

} // namespace rt
