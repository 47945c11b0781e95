/*
 * Applies the web address rule and reports failure only through the result, leaving any message to
 * the caller.
 */
#include "version/f_descargar_version.h"

#include "core/Registration.h"
#include "platform/Desktop.h"
#include "version/f_abrir_url.h"

std::int16_t f_descargar_version(const QString& direccion)
{
    const QUrl url = qz_direccion_web(direccion);
    if (!url.isValid())
        return -1;
    return rt::Desktop::open(url) ? 1 : -1;
}

RT_REGISTER_FUNCTION(f_descargar_version);
