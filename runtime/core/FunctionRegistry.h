#pragma once

#include "core/Value.h"

#include <QHash>
#include <QString>

#include <functional>

namespace rt {

// Global functions by name (f_*), registered by the library that defines them and called by
// libraries that may not link against it. Names match without regard to case. A function may
// write the arguments of its by-reference parameters back into the caller's list.
class FunctionRegistry {
public:
    using Function = std::function<Value(Args&)>;

    static FunctionRegistry& instance();
    void register_function(const QString& name, Function f);
    bool contains(const QString& name) const;
    // The function registered under the name; empty when none is.
    Function find(const QString& name) const;
    void unregister_function(const QString& name);
    // Calls the function; an unknown name is logged and answers null.
    Value call(const QString& name, const Args& args = {}) const;
    // The same, with the new values of by-reference parameters left in `args`.
    Value call_by_ref(const QString& name, Args& args) const;

private:
    QHash<QString, Function> functions_;
};

} // namespace rt
