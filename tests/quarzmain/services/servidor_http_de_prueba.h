/*
 * Serves web fetches inside the test's own process and event loop. Connections and requests are
 * handled only while events are processed, so a test registers its answers, starts a fetch and
 * then waits with esperar_hasta, which keeps the loop running. The answer is looked up when a
 * request's headers are complete, so it has to be registered by then.
 */
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

// A tiny HTTP server on 127.0.0.1 for the tests of web fetches: each path answers a fixed
// response, or nothing at all (to run out a time-out). It writes down every path asked for.
class servidor_http_de_prueba {
public:
    struct Respuesta {
        int estado = 200;
        QByteArray tipo = "application/rss+xml";
        QByteArray cuerpo;
        bool callar = false; // accepts the request and never answers
    };

    servidor_http_de_prueba()
    {
        // Port 0 lets the system pick a free port, so servers running side by side do not clash;
        // url() reads back the one chosen.
        servidor_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&servidor_, &QTcpServer::newConnection, &servidor_, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* s = servidor_.nextPendingConnection())
                atender(s);
        });
    }

    void responder(const QString& ruta, const Respuesta& r) { rutas_.insert(ruta, r); }
    void responder(const QString& ruta, const QByteArray& cuerpo, int estado = 200)
    {
        Respuesta r;
        r.cuerpo = cuerpo;
        r.estado = estado;
        responder(ruta, r);
    }
    void callar(const QString& ruta)
    {
        Respuesta r;
        r.callar = true;
        responder(ruta, r);
    }

    bool escuchando() const { return servidor_.isListening(); }
    QString url(const QString& ruta) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(servidor_.serverPort()).arg(ruta);
    }
    const QStringList& pedidas() const { return pedidas_; }

private:
    void atender(QTcpSocket* socket)
    {
        // The server owns the socket, so one that is never answered is freed with it.
        socket->setParent(&servidor_);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // A request may arrive in pieces, so bytes are gathered per socket until the blank
            // line that ends the headers.
            QByteArray& recibido = recibidos_[socket];
            recibido += socket->readAll();
            const int fin = recibido.indexOf("\r\n\r\n");
            if (fin < 0)
                return;
            // From "GET /rss HTTP/1.1" the second word, /rss, is the path; a line without one
            // gives an empty path.
            const QList<QByteArray> linea = recibido.left(recibido.indexOf("\r\n")).split(' ');
            const QString ruta = linea.size() > 1 ? QString::fromLatin1(linea[1]) : QString();
            recibido.clear();
            // Logged before the answer is chosen, so silent and unknown paths are listed too.
            pedidas_.append(ruta);
            const Respuesta r = rutas_.value(ruta, Respuesta{404, "text/html", "<html>No existe</html>", false});
            if (r.callar)
                return;
            QByteArray salida = "HTTP/1.1 " + QByteArray::number(r.estado) + (r.estado == 200 ? " OK" : " Error") +
                                "\r\nContent-Type: " + r.tipo + "\r\nContent-Length: " +
                                QByteArray::number(r.cuerpo.size()) + "\r\nConnection: close\r\n\r\n" + r.cuerpo;
            socket->write(salida);
            // Closes only after the written bytes have gone out.
            socket->disconnectFromHost();
        });
        // Dropping the entry keeps a later socket at the same address from inheriting old bytes.
        // Deletion is deferred because this runs inside the socket's own signal.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            recibidos_.remove(socket);
            socket->deleteLater();
        });
    }

    QHash<QString, Respuesta> rutas_;
    QHash<QTcpSocket*, QByteArray> recibidos_;
    QStringList pedidas_;
    QTcpServer servidor_; // last: its sockets still reach the members above while it goes
};

// Waits, running the event loop, until the condition holds or the time is up.
inline bool esperar_hasta(const std::function<bool()>& condicion, int milisegundos = 10000)
{
    QDeadlineTimer plazo(milisegundos);
    while (!condicion()) {
        if (plazo.hasExpired())
            return false;
        // The 20 ms limit brings the loop back to the condition and the deadline even when no
        // event arrives.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}
