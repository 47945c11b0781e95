/*
 * Fetches the latest version, compares it with the given one and talks to the user about the
 * outcome. The download is started only after a yes, and its failure is reported here because the
 * function that opens the address shows nothing.
 */
#include "version/f_verificar_nuevas_versiones.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "version/f_descargar_version.h"
#include "version/f_ultima_version.h"
#include "win/HourGlass.h"
#include "win/MessageBox.h"

std::int16_t f_verificar_nuevas_versiones(const QString& version)
{
    QString ultima;
    {
        // The inner block ends the hourglass before any message box opens.
        rt::HourGlass reloj;
        ultima = f_ultima_version();
    }
    if (ultima.isEmpty()) {
        rt::message_box(QStringLiteral("Mensaje"), QStringLiteral("No se pudo consultar si hay versiones nuevas."),
                        rt::Icon::Exclamation);
        return -1;
    }
    // Compared as text, as at start-up: "2.3.0101" is newer than "2.25.0423a".
    if (QString::compare(ultima, version, Qt::CaseSensitive) <= 0) {
        rt::message_box(QStringLiteral("Mensaje"), QStringLiteral("Tiene la versión más reciente (%1).").arg(version));
        return 1;
    }
    // The second condition runs only when the answer is 1, so declining opens nothing and shows no
    // further message.
    if (rt::message_box(QStringLiteral("Mensaje"), QStringLiteral("Hay una versión nueva: %1. ¿Desea descargarla?").arg(ultima),
                        rt::Icon::Question, rt::Buttons::YesNo, 2) == 1
        && f_descargar_version(qz::gs_url_descarga) != 1)
        rt::message_box(QStringLiteral("Alerta"), QStringLiteral("No se pudo abrir la dirección de descarga de la versión nueva."),
                        rt::Icon::Exclamation);
    // Declining, or a browser that fails to open, still gives 1: the result tells only whether the
    // version could be read.
    return 1;
}

RT_REGISTER_FUNCTION(f_verificar_nuevas_versiones);
