/*
 * Makes the report menu by adding overrides to the frame's definition and building the items from
 * the result.
 */
#include "menus/m_zudevirare_reporte.h"

#include "core/Registration.h"

const rt::MenuDefinition& m_zudevirare_reporte::definition()
{
    static const rt::MenuDefinition d = [] {
        // Must be a copy: pushing onto the frame's shared definition would change the menus built
        // from it afterwards.
        rt::MenuDefinition reporte = m_zudevirare_frame::definition();
        reporte.overrides.push_back({.name = QStringLiteral("m_file"), .text = QStringLiteral("&Archivo")});
        // Usable from a report from the start, unlike on the frame.
        reporte.overrides.push_back(
            {.name = QStringLiteral("m_estadodecuentadeclientematrizdeaplicaciónportipodedocumentodecxc"), .enabled = true});
        return reporte;
    }();
    return d;
}

m_zudevirare_reporte::m_zudevirare_reporte() : m_zudevirare_frame(QStringLiteral("m_zudevirare_reporte"), definition()) {}

RT_REGISTER_CLASS(m_zudevirare_reporte);
