#include "sheets/vo_botones_documentos_contables.h"

vo_botones_documentos_contables::vo_botones_documentos_contables()
    : vo_botones(QStringLiteral("vo_botones_documentos_contables"), {})
{
}
