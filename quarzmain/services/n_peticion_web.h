#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// One web GET that never blocks the thread it runs on: the answer comes to a callback from the
// event loop once the document has arrived or the request has failed. Four time-outs in
// milliseconds bound its phases: looking up the name, connecting, sending the request, and each
// wait for the answer's data. A time-out of 0 gives its phase no limit of its own; the look-up
// then counts against the connection's limit. The network layer reports connecting and sending
// as one step, so that step gets the sum of both limits.
//
// Destroying the object cancels a request in flight without calling back; it may be destroyed
// from inside its own callback.
class n_peticion_web {
public:
    // The GET's answer: 1 when the document arrived, below 0 when it did not.
    enum : std::int16_t { exito = 1, fallo = -1, direccion_invalida = -2, tiempo_agotado = -4 };

    struct Resultado {
        std::int16_t resultado = fallo;
        std::int16_t codigo_error = 0;   // the network layer's error code; 0 after success
        QString texto_error;             // empty after success
        QByteArray cuerpo;               // the body as received, also an error page's
    };
    using Aviso = std::function<void(Resultado)>;

    n_peticion_web();
    ~n_peticion_web();
    n_peticion_web(const n_peticion_web&) = delete;
    n_peticion_web& operator=(const n_peticion_web&) = delete;

    void of_set_tiempos(int resolucion, int conexion, int envio, int recepcion);

    // Starts the GET of an http or https address. The callback runs once, later, from the event
    // loop; any other address fails there without touching the network.
    void of_get(const QString& direccion, Aviso al_terminar);
    bool en_curso() const { return !reply_.isNull(); }

private:
    enum class Fase { resolucion, conexion, recepcion };
    void entrar_en(Fase fase);
    void terminar();
    void avisar(Resultado resultado);
    // Runs `work` from a signal only while this object lives.
    template <class F>
    auto mientras_viva(F work)
    {
        return [vivo = std::weak_ptr<bool>(vivo_), work] {
            if (!vivo.expired())
                work();
        };
    }

    std::array<int, 4> tiempos_{0, 0, 0, 0};
    QNetworkAccessManager* manager_;
    QTimer* reloj_;
    QPointer<QNetworkReply> reply_;
    bool agotado_ = false;
    Aviso al_terminar_;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
