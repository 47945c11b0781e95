/*
 * Performs one GET through Qt's event loop, with a single timer that is restarted for each phase.
 * Network signals move the request from look-up to connection to reception, and the reply's
 * finished signal leads to terminar, which builds the result, and avisar, which hands it over. A
 * time-out takes the same path, because it aborts the reply. Each slot checks a life token first,
 * so a late signal cannot reach a destroyed object.
 */
#include "services/n_peticion_web.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {
// Positions in tiempos_, in the order in which of_set_tiempos takes its arguments.
constexpr int k_resolucion = 0;
constexpr int k_conexion = 1;
constexpr int k_envio = 2;
constexpr int k_recepcion = 3;
} // namespace

// The timer is a child of the manager and is deleted with it.
n_peticion_web::n_peticion_web() : manager_(new QNetworkAccessManager), reloj_(new QTimer(manager_))
{
    reloj_->setSingleShot(true);
    QObject::connect(reloj_, &QTimer::timeout, manager_, mientras_viva([this] {
        if (!reply_)
            return;
        // Set before the abort, because terminar runs inside that call and reads the flag.
        agotado_ = true;
        reply_->abort(); // finished() follows at once and reports the time-out
    }));
}

n_peticion_web::~n_peticion_web()
{
    // Expires the life token first, so that calls still queued in the event loop do nothing.
    vivo_.reset();
    reloj_->stop();
    if (reply_) {
        // Disconnected before the abort, which would otherwise emit finished to the slots.
        reply_->disconnect();
        reply_->abort();
    }
    // Later, not now: this may run inside one of the manager's own signals.
    manager_->deleteLater();
}

void n_peticion_web::of_set_tiempos(int resolucion, int conexion, int envio, int recepcion)
{
    tiempos_ = {resolucion, conexion, envio, recepcion};
}

void n_peticion_web::of_get(const QString& direccion, Aviso al_terminar)
{
    al_terminar_ = std::move(al_terminar);
    agotado_ = false;
    const QUrl url(direccion, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    if (direccion.trimmed().isEmpty() || !url.isValid() || url.host().isEmpty() ||
        (esquema != QLatin1String("http") && esquema != QLatin1String("https"))) {
        Resultado r;
        r.resultado = direccion_invalida;
        r.codigo_error = QNetworkReply::ProtocolUnknownError;
        r.texto_error = QStringLiteral("La dirección \"%1\" no es una dirección web válida").arg(direccion);
        // From the event loop, as every other answer comes.
        QTimer::singleShot(0, manager_, mientras_viva([this, r] { avisar(r); }));
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(0); // the phases below are the limits
    reply_ = manager_->get(request);
    // Shared by three signals: each piece of data that arrives restarts the reception limit, so a
    // long download may exceed it in total as long as no single wait does.
    const auto a_recepcion = mientras_viva([this] { entrar_en(Fase::recepcion); });
    QObject::connect(reply_, &QNetworkReply::socketStartedConnecting, manager_,
                     mientras_viva([this] { entrar_en(Fase::conexion); }));
    QObject::connect(reply_, &QNetworkReply::requestSent, manager_, a_recepcion);
    QObject::connect(reply_, &QNetworkReply::metaDataChanged, manager_, a_recepcion);
    QObject::connect(reply_, &QNetworkReply::downloadProgress, manager_, a_recepcion);
    QObject::connect(reply_, &QNetworkReply::finished, manager_, mientras_viva([this] { terminar(); }));
    // With limits of 0, 120000, 120000 and 60000 the request starts in the connection phase, and
    // 240000 ms cover look-up, connecting and sending together.
    entrar_en(tiempos_[k_resolucion] > 0 ? Fase::resolucion : Fase::conexion);
}

void n_peticion_web::entrar_en(Fase fase)
{
    int limite = 0;
    switch (fase) {
    case Fase::resolucion: limite = tiempos_[k_resolucion]; break;
    case Fase::conexion: limite = tiempos_[k_conexion] + tiempos_[k_envio]; break;
    case Fase::recepcion: limite = tiempos_[k_recepcion]; break; // each wait for data starts it again
    }
    if (limite > 0)
        reloj_->start(limite);
    else
        reloj_->stop();
}

void n_peticion_web::terminar()
{
    reloj_->stop();
    QNetworkReply* reply = reply_.data();
    // Cleared before the callback runs, so en_curso is already false there and a new GET may
    // start.
    reply_.clear();
    if (!reply)
        return;
    Resultado r;
    if (reply->isOpen())
        r.cuerpo = reply->readAll();
    // Tested before the reply's own error, since the abort leaves an error there that would hide
    // the time-out.
    if (agotado_) {
        r.resultado = tiempo_agotado;
        r.codigo_error = QNetworkReply::TimeoutError;
        r.texto_error = QStringLiteral("Se agotó el tiempo de espera de la respuesta");
    } else if (reply->error() != QNetworkReply::NoError) {
        r.resultado = fallo;
        r.codigo_error = static_cast<std::int16_t>(reply->error());
        r.texto_error = reply->errorString();
    } else {
        r.resultado = exito;
    }
    // Deleted later because this runs inside the reply's own finished signal.
    reply->deleteLater();
    avisar(std::move(r));
}

void n_peticion_web::avisar(Resultado resultado)
{
    // The callback may destroy this object: nothing here touches it afterwards.
    Aviso aviso = std::move(al_terminar_);
    // A moved-from std::function has no specified content, so it is emptied explicitly.
    al_terminar_ = nullptr;
    if (aviso)
        aviso(std::move(resultado));
}
