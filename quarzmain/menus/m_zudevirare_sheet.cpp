/*
 * Makes the sheet menu by copying the frame's definition, appending overrides keyed by item name
 * and building from the result.
 */
#include "menus/m_zudevirare_sheet.h"

#include "core/Registration.h"

const rt::MenuDefinition& m_zudevirare_sheet::definition()
{
    static const rt::MenuDefinition d = [] {
        rt::MenuDefinition sheet = m_zudevirare_frame::definition();
        sheet.overrides.push_back({.name = QStringLiteral("m_file"), .text = QStringLiteral("&Archivo")});
        // This row and the two print rows are disabled in menu_archivo(). Only enabled is
        // overridden, so their visible = false stays in force.
        sheet.overrides.push_back({.name = QStringLiteral("m_close"), .enabled = true});
        sheet.overrides.push_back({.name = QStringLiteral("m_print"), .enabled = true});
        sheet.overrides.push_back({.name = QStringLiteral("m_print_query"), .enabled = true});
        sheet.overrides.push_back({.name = QStringLiteral("m_exit"), .enabled = false});
        return sheet;
    }();
    return d;
}

m_zudevirare_sheet::m_zudevirare_sheet() : m_zudevirare_frame(QStringLiteral("m_zudevirare_sheet"), definition()) {}

RT_REGISTER_CLASS(m_zudevirare_sheet);
