/*
 * Gives the inherited bar its class name and no pictures.
 */
#include "sheets/vo_botones_para_ws.h"

#include "core/Registration.h"

vo_botones_para_ws::vo_botones_para_ws() : vo_botones(QStringLiteral("vo_botones_para_ws"), {}) {}

RT_REGISTER_CLASS(vo_botones_para_ws);
