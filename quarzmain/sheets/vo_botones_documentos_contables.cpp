/*
 * Hands the inherited bar its own class name and an empty picture list.
 */
#include "sheets/vo_botones_documentos_contables.h"

#include "core/Registration.h"

vo_botones_documentos_contables::vo_botones_documentos_contables()
    : vo_botones(QStringLiteral("vo_botones_documentos_contables"), {})
{
}

RT_REGISTER_CLASS(vo_botones_documentos_contables);
