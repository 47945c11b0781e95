#include "quarzmain.h"

#include "app/a_zudevirare.h"
#include "app/w_preparando.h"
#include "app/w_zudevirare_frame.h"
#include "app/w_zudevirare_frame_backup.h"
#include "app/w_zudevirare_sheet1.h"
#include "app/w_zudevirare_sheet2.h"
#include "app/w_zudevirare_sheet3.h"
#include "calendar/u_ddcal.h"
#include "core/ClassRegistry.h"
#include "core/FunctionRegistry.h"
#include "menu/MenuItem.h"
#include "menus/m_zudevirare_frame.h"
#include "menus/m_zudevirare_reporte.h"
#include "menus/m_zudevirare_sheet.h"
#include "platform/Help.h"
#include "services/f_derechos_en_menu.h"
#include "services/f_extension_by_file_type.h"
#include "services/f_firebird_existe_indice.h"
#include "services/f_has_blank_password.h"
#include "services/f_sql_execute.h"
#include "services/n_master_foro_rss.h"
#include "services/n_parametros_de_reportes.h"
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
#include "sheets/w_catalogo_base.h"

void quarzmain_load()
{
    auto& classes = rt::ClassRegistry::instance();
    classes.register_class<a_zudevirare>(QStringLiteral("a_zudevirare"));
    classes.register_class<w_zudevirare_frame>(QStringLiteral("w_zudevirare_frame"));
    classes.register_class<w_zudevirare_frame_backup>(QStringLiteral("w_zudevirare_frame_backup"));
    classes.register_class<w_preparando>(QStringLiteral("w_preparando"));
    classes.register_class<w_zudevirare_sheet1>(QStringLiteral("w_zudevirare_sheet1"));
    classes.register_class<w_zudevirare_sheet2>(QStringLiteral("w_zudevirare_sheet2"));
    classes.register_class<w_zudevirare_sheet3>(QStringLiteral("w_zudevirare_sheet3"));
    classes.register_class<u_ddcal>(QStringLiteral("u_ddcal"));
    classes.register_class<n_parametros_de_reportes>(QStringLiteral("n_parametros_de_reportes"));
    classes.register_class<m_zudevirare_frame>(QStringLiteral("m_zudevirare_frame"));
    classes.register_class<m_zudevirare_sheet>(QStringLiteral("m_zudevirare_sheet"));
    classes.register_class<m_zudevirare_reporte>(QStringLiteral("m_zudevirare_reporte"));
    classes.register_class<n_master_foro_rss>(QStringLiteral("n_master_foro_rss"));
    classes.register_class<nvo_share_foro_rss>(QStringLiteral("nvo_share_foro_rss"));
    classes.register_class<w_zudevirare_basesheet>(QStringLiteral("w_zudevirare_basesheet"));
    classes.register_class<w_catalogo_base>(QStringLiteral("w_catalogo_base"));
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

    auto& functions = rt::FunctionRegistry::instance();
    functions.register_function(QStringLiteral("f_sql_execute"), [](const rt::Args& a) {
        return rt::Value(a.size() > 1 ? f_sql_execute(a.value(0).to_string(), a.mid(1)) : f_sql_execute(a.value(0).to_string()));
    });
    functions.register_function(QStringLiteral("f_has_blank_password"), [](const rt::Args& a) {
        return rt::Value(f_has_blank_password(a.value(0).is_null() ? std::nullopt : std::optional<QString>(a.value(0).to_string())));
    });
    functions.register_function(QStringLiteral("f_firebird_existe_indice"),
                                [](const rt::Args& a) { return rt::Value(f_firebird_existe_indice(a.value(0).to_string())); });
    functions.register_function(QStringLiteral("f_extension_by_file_type"), [](const rt::Args& a) {
        const auto type = a.value(0).to_int64();
        return rt::Value(f_extension_by_file_type(type ? std::optional<int>(int(*type)) : std::nullopt));
    });
    functions.register_function(QStringLiteral("f_derechos_en_menu"), [](const rt::Args& a) {
        auto* menu = dynamic_cast<rt::MenuItem*>(a.value(0).to_object());
        return rt::Value(f_derechos_en_menu(menu, a.value(1).string_or(),
                                            a.value(2).is_null() ? std::nullopt : std::optional<QString>(a.value(2).to_string())));
    });
    for (const char* name : {"f_bitacora_cambios_2021_01a12", "f_bitacora_cambios_2022_01a06", "f_bitacora_cambios_2022_01a12",
                             "f_bitacora_cambios_2023_01a12"})
        functions.register_function(QString::fromLatin1(name), [](const rt::Args&) { return rt::Value(); }); // change-log markers
}
