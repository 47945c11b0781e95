#pragma once

#include "core/Application.h"
#include "testing/User.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <ctime>
#include <functional>

// What the user does to the dialogs in the tests, in the words the tests use.
namespace dialogos {

using rt::testing::User;

inline QWidget* foco(rt::Window& w) { return User::focus(w); }

inline void tecla(QWidget* destino, int qt_key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  const QString& texto = {})
{
    User::key(destino, qt_key, modifiers, texto);
}

inline void tecla(rt::Window& w, int qt_key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& texto = {})
{
    User::key(w, qt_key, modifiers, texto);
}

inline void clic(QWidget* destino, const QPoint& donde) { User::click(destino, donde); }
inline void clic(QWidget* destino) { User::click(destino); }

// Runs the event loop until the condition holds or the time is up.
inline bool esperar(const std::function<bool()>& condicion, int milisegundos = 10000)
{
    return User::wait_until(condicion, milisegundos);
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
