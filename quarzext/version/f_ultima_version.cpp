/*
 * Fetches a short text over HTTP and accepts it only if it has the form of a version. The request
 * is asynchronous, so a local event loop makes the call wait until the reply finishes or a timer
 * aborts it. Each failure comes back as an empty string.
 */
#include "version/f_ultima_version.h"

#include "core/Registration.h"
#include "settings/n_configuracion_del_programa.h"
#include "version/f_abrir_url.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

QString f_ultima_version(int tiempo_maximo_ms)
{
    return qz_leer_version(n_configuracion_del_programa::actual().url_version, tiempo_maximo_ms);
}

QString qz_leer_version(const QString& direccion, int tiempo_maximo_ms)
{
    const QUrl url = qz_direccion_web(direccion);
    if (!url.isValid())
        return {};
    QNetworkAccessManager red;
    QNetworkRequest pedido(url);
    pedido.setTransferTimeout(tiempo_maximo_ms);
    QNetworkReply* respuesta = red.get(pedido);
    QEventLoop espera;
    // The transfer time-out concerns a stalled transfer; this timer bounds the whole wait, even
    // when data keeps trickling in. Its abort makes the reply emit finished, which ends the loop.
    QTimer plazo;
    plazo.setSingleShot(true);
    QObject::connect(&plazo, &QTimer::timeout, respuesta, &QNetworkReply::abort);
    QObject::connect(respuesta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    plazo.start(tiempo_maximo_ms);
    // A reply that has already finished would not signal again, and the loop would wait for
    // nothing.
    if (!respuesta->isFinished())
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    const bool bien = respuesta->error() == QNetworkReply::NoError;
    // A version is one short line; anything longer is not read at all.
    const QByteArray cuerpo = bien ? respuesta->read(256) : QByteArray();
    delete respuesta;
    if (!bien)
        return {};
    const QString primera = QString::fromUtf8(cuerpo).section(u'\n', 0, 0).trimmed();
    // One to 40 characters, the first a letter or digit, so a line of HTML starting with "<" is
    // turned away.
    static const QRegularExpression version(QStringLiteral("^[0-9A-Za-z][0-9A-Za-z._-]{0,39}$"));
    return version.match(primera).hasMatch() ? primera : QString();
}

// The lambda supplies the default time-out, which a pointer to the function does not carry.
RT_REGISTER_FUNCTION_AS(f_ultima_version, [] { return f_ultima_version(); });
