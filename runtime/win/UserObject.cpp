/*
 * Wraps a Qt widget as a control, converting its geometry between units and pixels at each call.
 * place_on() records the holder and reparents the widget; fire_on_holder() and post_on_holder()
 * then reach the holder through a weak reference. In the other direction, the control's handlers
 * and the holder's scripts sit in two tables under lower-case names, and bind() joins them into
 * one event, whichever was set first. The widget may be deleted by its Qt parent, so it is checked
 * before use.
 */
#include "win/UserObject.h"

#include "core/ClassRegistry.h"
#include "core/Log.h"
#include "win/Units.h"
#include "win/Window.h"

#include <QPalette>
#include <QWidget>

namespace rt {

UserObject::UserObject(QWidget* widget) : widget_(widget ? widget : new QWidget)
{
    set_class_name(QStringLiteral("userobject"));
}

// Null when a parent widget has already deleted it, so it is not deleted twice.
UserObject::~UserObject() { delete widget_.data(); }

void UserObject::attach(QWidget* parent)
{
    if (!widget_)
        return;
    // Read before setParent(), which hides the widget too. A new widget without a parent also
    // counts as hidden, so only one hidden by an explicit call stays hidden.
    const bool hidden = widget_->isHidden() && widget_->testAttribute(Qt::WA_WState_ExplicitShowHide);
    widget_->setParent(parent);
    // setParent() hides the widget; a control keeps its own Visible flag when it is placed.
    if (parent && !hidden)
        widget_->show();
}

void UserObject::place_on(Window* window)
{
    holder_ = window;
    attach(window ? window->widget() : nullptr);
}

void UserObject::place_on(Window* window, QWidget* container)
{
    holder_ = window;
    attach(container);
}

void UserObject::place_on(UserObject* holder)
{
    holder_ = holder;
    attach(holder ? holder->widget() : nullptr);
}

int UserObject::x() const { return widget_ ? Units::from_px_x(widget_->x()) : 0; }
int UserObject::y() const { return widget_ ? Units::from_px_y(widget_->y()) : 0; }
int UserObject::width() const { return widget_ ? Units::from_px_x(widget_->width()) : 0; }
int UserObject::height() const { return widget_ ? Units::from_px_y(widget_->height()) : 0; }

void UserObject::move(int x, int y)
{
    if (widget_)
        widget_->move(Units::to_px_x(x), Units::to_px_y(y));
}

void UserObject::resize(int width, int height)
{
    if (widget_)
        widget_->resize(Units::to_px_x(width), Units::to_px_y(height));
}

bool UserObject::is_visible() const { return widget_ && !widget_->isHidden(); }

void UserObject::set_visible(bool visible)
{
    if (widget_)
        widget_->setVisible(visible);
}

void UserObject::set_focus()
{
    if (widget_)
        widget_->setFocus(Qt::OtherFocusReason);
}

void UserObject::set_back_color(std::int32_t colour)
{
    if (!widget_)
        return;
    const QColor c = to_qcolor(colour);
    QPalette p = widget_->palette();
    p.setColor(QPalette::Window, c.isValid() ? c : QPalette().color(QPalette::Window));
    widget_->setPalette(p);
    // Without this a child widget does not paint its palette's background.
    widget_->setAutoFillBackground(true);
}

Value UserObject::fire_on_holder(const QString& event, const Args& args)
{
    Object* h = holder_.get();
    return h ? h->trigger_event(event, args) : Value();
}

void UserObject::post_on_holder(const QString& event, const Args& args)
{
    if (Object* h = holder_.get())
        h->post_event(event, args);
}

void UserObject::set_script(const QString& event, EventHandler script)
{
    scripts_.insert(event.toLower(), std::move(script));
    bind(event.toLower());
}

void UserObject::define_control_event(const QString& name, EventHandler handler)
{
    own_.insert(name.toLower(), std::move(handler));
    bind(name.toLower());
}

void UserObject::bind(const QString& name)
{
    // A name missing from a table gives an empty handler, which tests false below.
    EventHandler own = own_.value(name);
    EventHandler script = scripts_.value(name);
    if (!own) {
        define_event(name, script);
        return;
    }
    if (!script) {
        define_event(name, own);
        return;
    }
    // The handlers are captured by copy, so a later change reaches the event only through another
    // bind(). The result of the control's own handler is dropped.
    define_event(name, [own, script](const Args& args) {
        own(args);
        return script(args);
    });
}

std::unique_ptr<UserObject> UserObject::create(const QString& class_name)
{
    std::unique_ptr<Object> object = ClassRegistry::instance().create(class_name);
    if (!object)
        return nullptr;
    auto* control = dynamic_cast<UserObject*>(object.get());
    if (!control) {
        log_error(QStringLiteral("La clase \"%1\" no es un objeto de usuario").arg(class_name));
        return nullptr;
    }
    // Released only once the cast has succeeded; on the failing path above, the object is still
    // deleted by its first owner.
    object.release();
    return std::unique_ptr<UserObject>(control);
}

QColor UserObject::to_qcolor(std::int32_t colour)
{
    if (colour < 0 || colour >= 0x01000000)
        return {};
    // Red is the lowest byte: 0x0080FF gives red 255, green 128, blue 0.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

} // namespace rt
