/*
 * Asks a question under a fixed title; a `por_defecto` other than 1 makes the second button the
 * default.
 */
#include "windows/f_pregunta_si_no.h"

#include "core/Registration.h"
#include "win/MessageBox.h"

std::int32_t f_pregunta_si_no(const QString& texto, const QString&, const QString&, std::int32_t por_defecto)
{
    return rt::message_box(QStringLiteral("Pregunta"), texto, rt::Icon::Question, rt::Buttons::YesNo, por_defecto == 1 ? 1 : 2);
}

RT_REGISTER_FUNCTION(f_pregunta_si_no);
