#include "quarzmain.h"

#include "core/Registration.h"
#include "platform/Help.h"

// Change-log markers: called by name, they do nothing.
RT_REGISTER_FUNCTION_AS(f_bitacora_cambios_2021_01a12, [](const rt::Args&) { return rt::Value(); });
RT_REGISTER_FUNCTION_AS(f_bitacora_cambios_2022_01a06, [](const rt::Args&) { return rt::Value(); });
RT_REGISTER_FUNCTION_AS(f_bitacora_cambios_2022_01a12, [](const rt::Args&) { return rt::Value(); });
RT_REGISTER_FUNCTION_AS(f_bitacora_cambios_2023_01a12, [](const rt::Args&) { return rt::Value(); });

// Classes and functions register themselves in their own files as the library loads.
void quarzmain_load() { rt::Help::set_pages(QStringLiteral(":/ayuda")); }
