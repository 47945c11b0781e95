#include "quarzmain.h"

#include "app/a_zudevirare.h"
#include "app/w_preparando.h"
#include "app/w_zudevirare_frame.h"
#include "calendar/u_ddcal.h"
#include "core/ClassRegistry.h"
#include "menus/m_zudevirare_frame.h"
#include "menus/m_zudevirare_reporte.h"
#include "menus/m_zudevirare_sheet.h"

void quarzmain_load()
{
    auto& classes = rt::ClassRegistry::instance();
    classes.register_class<a_zudevirare>(QStringLiteral("a_zudevirare"));
    classes.register_class<w_zudevirare_frame>(QStringLiteral("w_zudevirare_frame"));
    classes.register_class<w_preparando>(QStringLiteral("w_preparando"));
    classes.register_class<u_ddcal>(QStringLiteral("u_ddcal"));
    classes.register_class<m_zudevirare_frame>(QStringLiteral("m_zudevirare_frame"));
    classes.register_class<m_zudevirare_sheet>(QStringLiteral("m_zudevirare_sheet"));
    classes.register_class<m_zudevirare_reporte>(QStringLiteral("m_zudevirare_reporte"));
}
