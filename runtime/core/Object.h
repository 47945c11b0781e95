#pragma once

#include "core/Value.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace rt {

using EventHandler = std::function<Value(const Args&)>;

// Base of every class of the system. Events are looked up by name without regard to case;
// an event the object does not define is ignored and answers null. A descendant replaces an
// ancestor's event by defining the same name again and reaches the ancestor's version with a
// plain C++ base call.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The system's class name ("w_login"); set by the constructor of each class.
    const QString& class_name() const { return class_name_; }

    bool has_event(const QString& name) const;
    // Runs the event now and answers its result (null when the event is not defined).
    Value trigger_event(const QString& name, const Args& args = {});
    // Queues the event to run after the current one, in posting order. Dropped if this object
    // is destroyed first.
    void post_event(const QString& name, const Args& args = {});

    // Token that expires when the object is destroyed (or closed, for windows).
    std::weak_ptr<void> alive_token() const { return alive_; }

protected:
    void set_class_name(const QString& name) { class_name_ = name; }
    void define_event(const QString& name, EventHandler handler);
    template <class C>
    void define_event(const QString& name, Value (C::*member)(const Args&))
    {
        C* self = static_cast<C*>(this);
        define_event(name, [self, member](const Args& a) { return (self->*member)(a); });
    }
    // Takes an inherited event away: the object then ignores that name like any unknown one.
    void remove_event(const QString& name);
    // Makes weak references to this object answer null from now on (a closed window).
    void expire();

private:
    QString class_name_ = QStringLiteral("object");
    QHash<QString, EventHandler> events_;
    std::shared_ptr<void> alive_;
};

// A reference that answers null once its object is gone.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* object) : object_(object), alive_(object ? object->alive_token() : std::weak_ptr<void>()) {} // NOLINT
    T* get() const { return alive_.expired() ? nullptr : object_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool is_valid() const { return get() != nullptr; }
    void reset() { *this = WeakRef(); }

private:
    T* object_ = nullptr;
    std::weak_ptr<void> alive_;
};

} // namespace rt
