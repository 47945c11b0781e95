#include "quarzmain.h"

#include "app/a_zudevirare.h"
#include "app/w_preparando.h"
#include "app/w_zudevirare_frame.h"
#include "calendar/u_ddcal.h"
#include "core/ClassRegistry.h"
#include "menus/m_zudevirare_frame.h"
#include "menus/m_zudevirare_reporte.h"
#include "menus/m_zudevirare_sheet.h"
#include "platform/Help.h"
#include "services/n_master_foro_rss.h"
#include "services/nvo_share_foro_rss.h"
#include "sheets/m_menu_documentos_contables.h"
#include "sheets/u_temporal.h"
#include "sheets/uo_mastersearch.h"
#include "sheets/vo_barra_de_botones.h"
#include "sheets/vo_botones.h"
#include "sheets/vo_botones_consultas.h"
#include "sheets/vo_botones_documentos_contables.h"
#include "sheets/vo_botones_para_ws.h"
#include "sheets/vo_botones_reportes.h"
#include "sheets/w_zudevirare_basesheet.h"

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
    classes.register_class<n_master_foro_rss>(QStringLiteral("n_master_foro_rss"));
    classes.register_class<nvo_share_foro_rss>(QStringLiteral("nvo_share_foro_rss"));
    classes.register_class<w_zudevirare_basesheet>(QStringLiteral("w_zudevirare_basesheet"));
    classes.register_class<vo_botones>(QStringLiteral("vo_botones"));
    classes.register_class<vo_botones_consultas>(QStringLiteral("vo_botones_consultas"));
    classes.register_class<vo_botones_documentos_contables>(QStringLiteral("vo_botones_documentos_contables"));
    classes.register_class<vo_botones_para_ws>(QStringLiteral("vo_botones_para_ws"));
    classes.register_class<vo_botones_reportes>(QStringLiteral("vo_botones_reportes"));
    classes.register_class<vo_barra_de_botones>(QStringLiteral("vo_barra_de_botones"));
    classes.register_class<m_menu_documentos_contables>(QStringLiteral("m_menu_documentos_contables"));
    classes.register_class<u_temporal>(QStringLiteral("u_temporal"));
    classes.register_class<uo_mastersearch>(QStringLiteral("uo_mastersearch"));
    rt::Help::set_pages(QStringLiteral(":/ayuda"));
}
