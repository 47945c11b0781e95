#pragma once

#include "menu/MenuTable.h"

#include <QStringList>

// A small frame menu in the shape of the program's, with a sheet and a report descendant,
// registered as menu classes. Every choice is written down in chosen().
namespace muestra {

rt::MenuDefinition marco();
rt::MenuDefinition hoja();
rt::MenuDefinition reporte();

// Registers "m_muestra_marco", "m_muestra_hoja" and "m_muestra_reporte".
void register_classes();

// Names of the items chosen since the last clear, in order.
QStringList& chosen();

} // namespace muestra
