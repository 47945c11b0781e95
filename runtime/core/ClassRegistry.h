#pragma once

#include "core/Object.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace rt {

// Classes by name: each library registers its classes when it loads, and windows, user
// objects and menus are created by name through here. Names match without regard to case.
class ClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<Object>()>;

    static ClassRegistry& instance();

    void register_class(const QString& name, Factory factory);
    template <class T>
    void register_class(const QString& name)
    {
        register_class(name, [] { return std::unique_ptr<Object>(new T()); });
    }
    bool contains(const QString& name) const;
    // The factory of a class, or an empty one; and taking a class out again (tests put their
    // own classes in place for a while).
    Factory find(const QString& name) const;
    void unregister_class(const QString& name);
    // A new object of the class, or null with `error` set (and logged) when the name is unknown.
    std::unique_ptr<Object> create(const QString& name, QString* error = nullptr) const;
    QStringList names() const;

private:
    QHash<QString, Factory> factories_;
};

} // namespace rt
