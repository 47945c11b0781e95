#include "version/f_descargar_version.h"

#include <QDesktopServices>
#include <QUrl>

std::int16_t f_descargar_version(const QString& direccion)
{
    const QUrl url(direccion.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") || url.host().isEmpty())
        return -1;
    return QDesktopServices::openUrl(url) ? 1 : -1;
}
