/*
 * Keeps one factory per lowercased class name and builds objects from it; registering a name again
 * replaces the earlier factory. The registry is a function-local static, so it exists by the first
 * registration, even one made during static initialisation.
 */
#include "core/ClassRegistry.h"

#include "core/Log.h"

namespace rt {

ClassRegistry& ClassRegistry::instance()
{
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::register_class(const QString& name, Factory factory)
{
    factories_.insert(name.toLower(), std::move(factory));
}

bool ClassRegistry::contains(const QString& name) const { return factories_.contains(name.toLower()); }

// An unknown name gives an empty std::function, which has to be tested before it is called.
ClassRegistry::Factory ClassRegistry::find(const QString& name) const { return factories_.value(name.toLower()); }

void ClassRegistry::unregister_class(const QString& name) { factories_.remove(name.toLower()); }

std::unique_ptr<Object> ClassRegistry::create(const QString& name, QString* error) const
{
    const auto it = factories_.constFind(name.toLower());
    if (it == factories_.constEnd()) {
        const QString text = QStringLiteral("No existe la clase \"%1\"").arg(name);
        log_error(text);
        if (error)
            *error = text;
        return nullptr;
    }
    return it.value()();
}

QStringList ClassRegistry::names() const { return factories_.keys(); }

} // namespace rt
