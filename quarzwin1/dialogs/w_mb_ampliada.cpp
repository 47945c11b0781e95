/*
 * Hands its own name and measurements to w_mb_padre, which does the rest.
 */
#include "dialogs/w_mb_ampliada.h"

#include "core/Registration.h"

w_mb_ampliada::w_mb_ampliada()
    : w_mb_padre(QStringLiteral("w_mb_ampliada"),
                 Diseno{2400, 1236, 224, 2144, 2336, 800, 992, 1184, 1600, 2016, 150})
{
}

RT_REGISTER_CLASS(w_mb_ampliada);
