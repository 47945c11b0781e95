/*
 * Feeds canned bytes to an HTTP client under test. A test passes in a whole response, which http()
 * can build, points the client at direccion() and reads pedidos afterwards. The work is done in Qt
 * slots, so an event loop must run meanwhile.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

// A tiny HTTP server on 127.0.0.1 that answers every request with the same bytes (or, with
// none, keeps the connection open without a word), and counts the requests.
class servidor_de_version : public QObject {
    Q_OBJECT
public:
    explicit servidor_de_version(QByteArray respuesta = {}) : respuesta_(std::move(respuesta))
    {
        // Port 0 makes the system pick a free port, which direccion() reads back with
        // serverPort().
        servidor_.listen(QHostAddress::LocalHost, 0);
        connect(&servidor_, &QTcpServer::newConnection, this, &servidor_de_version::atender);
    }

    QString direccion(const QString& camino = QStringLiteral("/version.txt")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(servidor_.serverPort()).arg(camino);
    }
    int pedidos = 0;

    static QByteArray http(const QByteArray& estado, const QByteArray& cuerpo)
    {
        return "HTTP/1.1 " + estado + "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(cuerpo.size())
             + "\r\nConnection: close\r\n\r\n" + cuerpo;
    }

private slots:
    void atender()
    {
        while (QTcpSocket* s = servidor_.nextPendingConnection()) {
            conexiones_ << s;
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                s->readAll();
                ++pedidos;
                if (respuesta_.isEmpty())
                    return;
                // disconnectFromHost() closes only after the pending bytes are written, so the
                // client gets the whole response.
                s->write(respuesta_);
                s->disconnectFromHost();
            });
        }
    }

private:
    QTcpServer servidor_;
    QByteArray respuesta_;
    QList<QTcpSocket*> conexiones_;
};
