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

// The user's hand is rt::testing::User; these are what the dialogs' tests share beside it.
using rt::testing::User;

namespace dialogos {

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
