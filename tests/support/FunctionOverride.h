#pragma once

#include "core/FunctionRegistry.h"

#include <QString>

// Puts a test's own version of a global function in place for one scope, then restores the
// one that was registered (or none).
class FunctionOverride {
public:
    FunctionOverride(const QString& name, rt::FunctionRegistry::Function f)
        : name_(name), previous_(rt::FunctionRegistry::instance().find(name))
    {
        rt::FunctionRegistry::instance().register_function(name, std::move(f));
    }
    ~FunctionOverride()
    {
        if (previous_)
            rt::FunctionRegistry::instance().register_function(name_, previous_);
        else
            rt::FunctionRegistry::instance().unregister_function(name_);
    }
    FunctionOverride(const FunctionOverride&) = delete;
    FunctionOverride& operator=(const FunctionOverride&) = delete;

private:
    QString name_;
    rt::FunctionRegistry::Function previous_;
};
