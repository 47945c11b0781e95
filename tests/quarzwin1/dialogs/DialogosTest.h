#pragma once

#include "core/Application.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

#include <chrono>
#include <ctime>
#include <functional>

// What the user does to the dialogs in the tests: keys to the widget that has the keyboard,
// clicks in the middle of a widget.
namespace dialogos {

inline QWidget* foco(rt::Window& w)
{
    QWidget* f = w.widget()->focusWidget();
    return f ? f : w.widget();
}

inline void tecla(QWidget* destino, int qt_key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  const QString& texto = {})
{
    QKeyEvent press(QEvent::KeyPress, qt_key, modifiers, texto);
    QApplication::sendEvent(destino, &press);
    QKeyEvent release(QEvent::KeyRelease, qt_key, modifiers, texto);
    QApplication::sendEvent(destino, &release);
}

inline void tecla(rt::Window& w, int qt_key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& texto = {})
{
    tecla(foco(w), qt_key, modifiers, texto);
}

inline void clic(QWidget* destino, const QPoint& donde)
{
    for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(tipo, QPointF(donde), QPointF(destino->mapToGlobal(donde)), Qt::LeftButton,
                      tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(destino, &e);
    }
}

inline void clic(QWidget* destino) { clic(destino, destino->rect().center()); }

// Runs the event loop until the condition holds or the time is up.
inline bool esperar(const std::function<bool()>& condicion, int milisegundos = 10000)
{
    QDeadlineTimer plazo(milisegundos);
    while (!condicion()) {
        if (plazo.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

inline QString respuesta() { return rt::Application::instance().message().string_parm; }

// The user's time zone, Guatemala's, while the test runs (the test programs usually run in it
// already).
class ZonaDeGuatemala {
public:
    ZonaDeGuatemala() : antes_(qgetenv("TZ")), habia_(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", "America/Guatemala");
        tzset();
    }
    ~ZonaDeGuatemala()
    {
        if (habia_)
            qputenv("TZ", antes_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray antes_;
    bool habia_;
};

// The fixture feeds beside this file.
QByteArray feed(const QString& nombre);

} // namespace dialogos
