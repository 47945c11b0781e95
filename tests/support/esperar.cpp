/*
 * Asks the condition before it looks at the clock, so one already true succeeds even with `ms` 0.
 */
#include "support/esperar.h"

#include <QDeadlineTimer>
#include <QThread>

bool esperar(const std::function<bool()>& listo, int ms)
{
    const QDeadlineTimer plazo(ms);
    while (!listo()) {
        if (plazo.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}
