#pragma once

#include "dw/expr/ExprType.h"

#include <QString>
#include <QStringView>

#include <memory>

namespace rt {

class Expression;

// What an expression is prepared against: the names it may use. A DataWindow definition is
// one; the fuzzer and the tests bring small ones of their own.
class ExprScope {
public:
    virtual ~ExprScope() = default;

    // 0-based index of the column `name`, matched without regard to case; -1 when unknown.
    virtual int column_index(QStringView name) const = 0;
    virtual ExprType column_type(int index) const = 0;
    // The prepared expression of the computed field `name`; null when there is none. A field
    // that cannot be prepared (a cycle, a bad expression) answers null and sets `error`.
    virtual std::shared_ptr<const Expression> computed(QStringView name, QString* error) const
    {
        Q_UNUSED(name);
        Q_UNUSED(error);
        return {};
    }
    // Number of group levels; "for group n" needs 1 <= n <= group_count().
    virtual int group_count() const { return 0; }
};

} // namespace rt
