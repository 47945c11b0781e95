/*
 * Checks an address and hands it to the desktop, with a separate message for each way it can fail.
 * The check is a function of its own so that other callers apply the same rule without the
 * messages.
 */
#include "version/f_abrir_url.h"

#include "core/Registration.h"
#include "platform/Desktop.h"
#include "win/MessageBox.h"

QUrl qz_direccion_web(const QString& direccion)
{
    const QUrl url(direccion.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") || url.host().isEmpty())
        return {};
    return url;
}

std::int16_t f_abrir_url(const QString& direccion)
{
    if (direccion.trimmed().isEmpty()) {
        rt::message_box(QStringLiteral("Mensaje"), QStringLiteral("Dirección no configurada"));
        return -1;
    }
    const QUrl url = qz_direccion_web(direccion);
    if (!url.isValid()) {
        rt::message_box(QStringLiteral("Alerta"),
                        QStringLiteral("La dirección «%1» no es una dirección web (http o https).").arg(direccion.trimmed()),
                        rt::Icon::Exclamation);
        return -1;
    }
    if (!rt::Desktop::open(url)) {
        rt::message_box(QStringLiteral("Alerta"),
                        QStringLiteral("No se pudo abrir el navegador con la dirección %1").arg(url.toString()),
                        rt::Icon::Exclamation);
        return -1;
    }
    return 1;
}

RT_REGISTER_FUNCTION(f_abrir_url);
