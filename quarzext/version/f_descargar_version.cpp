#include "version/f_descargar_version.h"

#include "core/Registration.h"
#include "platform/Desktop.h"

#include <QUrl>

std::int16_t f_descargar_version(const QString& direccion)
{
    const QUrl url(direccion.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") || url.host().isEmpty())
        return -1;
    return rt::Desktop::open(url) ? 1 : -1;
}

RT_REGISTER_FUNCTION(f_descargar_version);
RT_REGISTER_FUNCTION_AS(f_abrir_url, f_descargar_version);
