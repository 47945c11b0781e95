#include "sheets/vo_botones_para_ws.h"

vo_botones_para_ws::vo_botones_para_ws() : vo_botones(QStringLiteral("vo_botones_para_ws"), {}) {}
