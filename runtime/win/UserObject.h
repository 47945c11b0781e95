#pragma once

#include "core/Object.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

namespace rt {

class Window;

// A visual user object: a control of our own, made of Qt widgets, that a window places on
// itself (or another user object places inside itself). The one that places it is its holder:
// the control fires events on it by name, and the holder writes its own scripts for the
// control's events with set_script(). Geometry is in the runtime's units.
//
// The holder owns the control. The control owns its widget; if the holder's widget goes first
// (and takes the control's widget with it), widget() answers null.
class UserObject : public Object {
public:
    // Takes the widget over; without one the control gets a plain QWidget.
    explicit UserObject(QWidget* widget = nullptr);
    ~UserObject() override;

    QWidget* widget() const { return widget_; }
    // The window or user object that holds this control, or null when it is gone or not placed.
    Object* holder() const { return holder_.get(); }

    void place_on(Window* window);
    void place_on(UserObject* holder);
    // Held by `window` (its events go there) but shown inside `container`, a widget of that
    // window such as a tab page.
    void place_on(Window* window, QWidget* container);

    int x() const;
    int y() const;
    int width() const;
    int height() const;
    void move(int x, int y);
    void resize(int width, int height);
    // The control's own Visible flag: true also while its window is not shown yet.
    bool is_visible() const;
    void set_visible(bool visible);
    void set_focus();
    // Background of the control, a colour value of the scripts (see to_qcolor).
    void set_back_color(std::int32_t colour);

    // Fires (runs now) or posts an event on the holder. A holder without the event ignores it.
    Value fire_on_holder(const QString& event, const Args& args = {});
    void post_on_holder(const QString& event, const Args& args = {});

    // The holder's script for one of this control's events. It runs after the control's own
    // handler of that event (define_control_event), and its result is the event's result.
    void set_script(const QString& event, EventHandler script);

    // A user object by class name, through the class registry. Null (and logged) when the
    // class is unknown or is not a user object.
    static std::unique_ptr<UserObject> create(const QString& class_name);

    // Qt colour of a colour value of the scripts: red + 256 × green + 65536 × blue. Values from
    // 0x01000000 up (system and runtime colours) answer an invalid colour: the palette's own.
    static QColor to_qcolor(std::int32_t colour);

protected:
    // An event of the control's own that the holder's script extends.
    void define_control_event(const QString& name, EventHandler handler);
    template <class C>
    void define_control_event(const QString& name, Value (C::*member)(const Args&))
    {
        C* self = static_cast<C*>(this);
        define_control_event(name, [self, member](const Args& a) { return (self->*member)(a); });
    }

private:
    void bind(const QString& name);
    void attach(QWidget* parent);

    QPointer<QWidget> widget_;
    WeakRef<Object> holder_;
    QHash<QString, EventHandler> own_;
    QHash<QString, EventHandler> scripts_;
};

} // namespace rt
