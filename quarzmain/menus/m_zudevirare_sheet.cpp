#include "menus/m_zudevirare_sheet.h"

const rt::MenuDefinition& m_zudevirare_sheet::definition()
{
    static const rt::MenuDefinition d = m_zudevirare_frame::definition();
    return d;
}

m_zudevirare_sheet::m_zudevirare_sheet() : m_zudevirare_frame(QStringLiteral("m_zudevirare_sheet"), definition()) {}
