/*
 * Logs an INGRESO event for gs_usuario, which must therefore be set before the call.
 */
#include "startup/f_tarea_primera_vez.h"

#include "app/globals.h"
#include "eventlog/f_registrar_evento.h"
#include "core/Registration.h"

std::int16_t f_tarea_primera_vez()
{
    return f_registrar_evento(qz::gs_usuario, QStringLiteral("INGRESO"), qz::gs_version);
}

RT_REGISTER_FUNCTION(f_tarea_primera_vez);
