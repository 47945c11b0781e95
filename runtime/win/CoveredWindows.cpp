#include "win/CoveredWindows.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace rt {

namespace {

// A window opened by the modal one (its popup, a dialog of its own) is not covered by it.
bool stands_on(const QWidget* top, const QWidget* modal)
{
    for (const QWidget* w = top; w; w = w->parentWidget())
        if (w == modal)
            return true;
    return false;
}

// A request of the accessibility bridge that reads and changes nothing.
bool only_reads(const QString& member)
{
    static const QStringList readings{QStringLiteral("Contains"), QStringLiteral("IsSelected"),
                                      QStringLiteral("IsChildSelected"), QStringLiteral("IsRowSelected"),
                                      QStringLiteral("IsColumnSelected"), QStringLiteral("Introspect")};
    return member.startsWith(QLatin1String("Get")) || readings.contains(member);
}

// The accessibility bridge's requests pass through here on their way to it, so each is run
// knowing what it asks.
class BridgeGate : public QDBusVirtualObject {
public:
    explicit BridgeGate(QDBusVirtualObject* bridge) : QDBusVirtualObject(bridge), bridge_(bridge) {}

    QString introspect(const QString& path) const override { return bridge_ ? bridge_->introspect(path) : QString(); }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        bool handled = false;
        if (!bridge_)
            return handled;
        // A property is named by an argument of the properties' own interface: "Get" "Name".
        QString member = message.member();
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") && message.arguments().size() > 1)
            member += message.arguments().at(1).toString();
        // A press answers at once and is done once the reader has its answer, as Qt's own
        // buttons do: a menu's command may ask a question of its own, and the reader would
        // wait for its answer in vain. Under a question it is refused at once instead, or
        // done (the question's own buttons click a moment later anyway).
        if (member == QLatin1String("DoAction") && !QApplication::activeModalWidget()) {
            connection.send(message.createReply(true));
            QMetaObject::invokeMethod(
                this,
                [this, message, member] {
                    // Answered already: the bridge's own answer goes nowhere.
                    static const QDBusConnection nowhere(QStringLiteral("qz-sin-respuesta"));
                    if (bridge_)
                        CoveredWindows::run_bridge_request(member, [&] { bridge_->handleMessage(message, nowhere); });
                },
                Qt::QueuedConnection);
            return true;
        }
        CoveredWindows::run_bridge_request(member, [&] { handled = bridge_->handleMessage(message, connection); });
        // Refused, the bridge answers as if the object were gone; a reader is told the press
        // did not happen, or why.
        if (!handled && !only_reads(member) && QApplication::activeModalWidget()) {
            connection.send(member == QLatin1String("DoAction")
                                ? message.createReply(false)
                                : message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("Una pregunta espera respuesta.")));
            handled = true;
        }
        return handled;
    }

private:
    QPointer<QDBusVirtualObject> bridge_;
};

// Requests from other programs come as calls posted to the program's D-Bus objects; the
// accessibility bridge is one. Once it is found, its requests go through a gate; until then
// (or if it cannot be put in the bridge's place) each is run as one that acts.
class OutsideRequests : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MetaCall || !watched->inherits("QDBusVirtualObject") || dynamic_cast<BridgeGate*>(watched))
            return false;
        gate(static_cast<QDBusVirtualObject*>(watched));
        if (!QApplication::activeModalWidget())
            return false;
        CoveredWindows::run_outside_request([&] { watched->event(event); });
        return true;
    }

private:
    // Puts a gate in the place the bridge holds on its bus, once per bridge.
    void gate(QDBusVirtualObject* bridge)
    {
        if (tried_.contains(bridge))
            return;
        tried_.append(bridge);
        const QString path = QStringLiteral("/org/a11y/atspi/accessible");
        for (QDBusConnection bus : {QDBusConnection(QStringLiteral("a11y")), QDBusConnection::sessionBus()}) {
            if (!bus.isConnected() || bus.objectRegisteredAt(path) != bridge)
                continue;
            bus.unregisterObject(path);
            auto* gate = new BridgeGate(bridge);
            if (!bus.registerVirtualObject(path, gate, QDBusConnection::SubPath)) {
                delete gate;
                bus.registerVirtualObject(path, bridge, QDBusConnection::SubPath);
            }
            return;
        }
    }

    QList<QPointer<QObject>> tried_;
};

} // namespace

bool CoveredWindows::is_covered(const QWidget* widget)
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !widget)
        return false;
    return !stands_on(widget->window(), modal);
}

void CoveredWindows::run_outside_request(const std::function<void()>& request)
{
    // Refused as a disabled widget refuses it, for the request's length only: no repaint comes
    // in between, so nothing greys.
    // A modal window is most often a child of the window it covers: it and what it opened
    // stay as they are, or the question itself could not be answered.
    QList<QPointer<QWidget>> held;
    if (const QWidget* modal = QApplication::activeModalWidget()) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!is_covered(top))
                continue;
            QList<QWidget*> widgets = top->findChildren<QWidget*>();
            widgets.prepend(top);
            for (QWidget* w : std::as_const(widgets))
                if (!w->testAttribute(Qt::WA_Disabled) && !stands_on(w, modal)) {
                    w->setAttribute(Qt::WA_Disabled, true);
                    held.append(w);
                }
        }
    }
    request();
    for (const QPointer<QWidget>& w : std::as_const(held))
        if (w)
            w->setAttribute(Qt::WA_Disabled, false);
}

void CoveredWindows::run_bridge_request(const QString& member, const std::function<void()>& request)
{
    if (only_reads(member))
        request();
    else
        run_outside_request(request);
}

void CoveredWindows::install()
{
    static QPointer<OutsideRequests> filter;
    if (filter || !qApp)
        return;
    filter = new OutsideRequests();
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

} // namespace rt
