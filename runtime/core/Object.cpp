#include "core/Object.h"

#include "core/Application.h"

namespace rt {

Object::Object() : alive_(std::make_shared<char>(0)) {}

Object::~Object() = default;

namespace {
// Events are named in lower case; most callers already name them so, and some ask per row.
QString lower(const QString& name) { return name.isLower() ? name : name.toLower(); }
} // namespace

bool Object::has_event(const QString& name) const { return !events_.isEmpty() && events_.contains(lower(name)); }

Value Object::trigger_event(const QString& name, const Args& args)
{
    const auto it = events_.constFind(lower(name));
    if (it == events_.constEnd())
        return {};
    // Copy: the handler may redefine events or close the object while it runs.
    const EventHandler handler = it.value();
    return handler(args);
}

void Object::post_event(const QString& name, const Args& args)
{
    WeakRef<Object> self(this);
    Application::post([self, name, args] {
        if (Object* o = self.get())
            o->trigger_event(name, args);
    });
}

void Object::define_event(const QString& name, EventHandler handler) { events_.insert(name.toLower(), std::move(handler)); }

void Object::remove_event(const QString& name) { events_.remove(name.toLower()); }

void Object::expire() { alive_ = std::make_shared<char>(0); }

} // namespace rt
