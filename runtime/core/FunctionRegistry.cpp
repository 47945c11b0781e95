/*
 * Keeps functions in one hash under lower-cased names, so registering, finding, removing and
 * calling all agree on the key. Both ways of calling end in call_by_ref, which looks the name up
 * and runs what it finds.
 */
#include "core/FunctionRegistry.h"

#include "core/Log.h"

namespace rt {

FunctionRegistry& FunctionRegistry::instance()
{
    // Built on first use, so static initializers can register functions whatever order they run
    // in.
    static FunctionRegistry registry;
    return registry;
}

void FunctionRegistry::register_function(const QString& name, Function f) { functions_.insert(name.toLower(), std::move(f)); }

bool FunctionRegistry::contains(const QString& name) const { return functions_.contains(name.toLower()); }

FunctionRegistry::Function FunctionRegistry::find(const QString& name) const { return functions_.value(name.toLower()); }

void FunctionRegistry::unregister_function(const QString& name) { functions_.remove(name.toLower()); }

Value FunctionRegistry::call(const QString& name, const Args& args) const
{
    // The function writes its by-reference results into this copy, so the caller's list stays as
    // it was.
    Args copy = args;
    return call_by_ref(name, copy);
}

Value FunctionRegistry::call_by_ref(const QString& name, Args& args) const
{
    const auto it = functions_.constFind(name.toLower());
    if (it == functions_.constEnd()) {
        log_error(QStringLiteral("No existe la función \"%1\"").arg(name));
        return {};
    }
    // Copied because the function may register or unregister names while it runs, which could
    // destroy the entry in the table.
    const Function f = it.value();
    return f(args);
}

} // namespace rt
