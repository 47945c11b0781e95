#include "menus/m_zudevirare_reporte.h"

const rt::MenuDefinition& m_zudevirare_reporte::definition()
{
    static const rt::MenuDefinition d = m_zudevirare_sheet::definition();
    return d;
}

m_zudevirare_reporte::m_zudevirare_reporte() : m_zudevirare_frame(QStringLiteral("m_zudevirare_reporte"), definition()) {}
