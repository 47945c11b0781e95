/*
 * Formats rt::Clock's current time as text; the frame is only checked for null.
 */
#include "startup/f_inicio_frame.h"

#include "core/Clock.h"
#include "core/Registration.h"

#include <QDateTime>

QString f_inicio_frame(rt::Object* frame)
{
    if (!frame)
        return {};
    return rt::Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

RT_REGISTER_FUNCTION(f_inicio_frame);
